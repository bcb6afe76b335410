// Kills a game-like process that writes through the cache's typed values and records with SIGKILL
// at random moments (while it opens its store too), and checks that the store always opens sound
// and that every value written a frame or more before the kill reads back as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/persistence/DataCache.h"
#include "core/runtime/MainThreadExecutor.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/JsonNode.h"
#include "platform/Preferences.h"
#include "platform/Serializer.h"
#include "tests/support/KillTrials.h"

namespace {

namespace fs = std::filesystem;
using Platform::JsonNode;
using Platform::Preferences;
using Selvik::Shell::DataCache;
using Selvik::Shell::TIME_UNIT;
using ENVIRONMENT = DataCache::ENVIRONMENT;

constexpr int kDefaultTrials = 100;  // PARVENZA_KILL_TRIALS=300 for a full run
constexpr int kKeptRecords = 10;     // every frame caches one record and removes the one this far back

struct Profile {
  std::string name;
  int level = 0;
  std::vector<int> skins;
  bool operator==(const Profile&) const = default;
};
PLATFORM_SERIALIZABLE(Profile, name, level, skins)

Profile ProfileOf(int frame) { return {"player " + std::to_string(frame), frame, {frame, frame + 1, frame + 2}}; }
std::string Text(int frame) {
  std::string text = "frame " + std::to_string(frame) + " ";
  text.resize(100, static_cast<char>('a' + frame % 26));
  return text;
}
std::string FrameRecord(int frame) { return "frame_record_" + std::to_string(frame); }

// One frame of the game: typed values, records in two environments, a removal, the key list saved
// as at a focus loss every fifth frame; then the frame loop's end of frame commits.
KILL_TRIALS_WRITER("datacache", [](const fs::path& folder) {
  Platform::Engine::ResetForTests();
  auto clock = std::make_shared<Platform::ManualClock>();
  Platform::Engine::SetClock(clock);
  KillTrials::OpenStore(folder);
  DataCache::OnGameStart();
  int frame = DataCache::GetInt("frame", 0);
  KillTrials::Report(KillTrials::EncodeFrame(frame, true));
  for (int turn = 0; turn < 1000000; ++turn) {
    ++frame;
    DataCache::SetInt("frame", frame);
    DataCache::SetLong("coins", frame * 1000LL);
    DataCache::SetString("name", Text(frame));
    DataCache::SetBool("odd", frame % 2 == 1);
    DataCache::SetObject("profile", ProfileOf(frame));
    DataCache::SetInt("boost", frame, 1, TIME_UNIT::Days);
    DataCache::CacheValue("record", JsonNode(frame));
    DataCache::CacheValue("token", JsonNode(Text(frame)), -1, TIME_UNIT::Milliseconds, false, ENVIRONMENT::LOCAL);
    DataCache::CacheValue(FrameRecord(frame), JsonNode(frame));
    DataCache::RemoveOne(FrameRecord(frame - kKeptRecords));
    const bool saved = frame % 5 == 0;
    if (saved) DataCache::Save();
    clock->Advance(1.0 / 60.0);
    Platform::Engine::Step();
    KillTrials::Report(KillTrials::EncodeFrame(frame, saved));
  }
});

// How many of the values the writer stored for frame differ from what the cache reads.
int ValuesNotAsWritten(int frame) {
  int wrong = 0;
  const auto expect = [&](bool same, const char* what) {
    if (same) return;
    ++wrong;
    ADD_FAILURE() << what << " is not as written in frame " << frame;
  };
  expect(DataCache::GetLong("coins", -1) == frame * 1000LL, "coins");
  expect(DataCache::GetString("name") == Text(frame), "name");
  expect(DataCache::GetBool("odd") == (frame % 2 == 1), "odd");
  expect(DataCache::GetObject<Profile>("profile") == ProfileOf(frame), "profile");
  expect(DataCache::GetTemporaryInt("boost", -1) == frame, "boost");
  expect(DataCache::GetValue("record").AsInt() == frame, "record");
  expect(DataCache::GetValue("token", {}, false, ENVIRONMENT::LOCAL).Value() == Text(frame), "token");
  for (int back = 0; back < kKeptRecords && frame - back > 0; ++back)
    expect(DataCache::GetValue(FrameRecord(frame - back)).AsInt() == frame - back, "a kept record");
  if (frame > kKeptRecords)
    expect(!DataCache::HasDataKey(FrameRecord(frame - kKeptRecords)), "a removed record");
  const std::vector<std::string> keys = DataCache::GetSavedKeys();
  if (frame >= 5) expect(std::find(keys.begin(), keys.end(), "profile") != keys.end(), "the key list");
  // The remove list holds the kept frame records, in the order written.
  JsonNode list = JsonNode::Parse(Preferences::GetString("key_for_keys"));
  expect(list.IsArray() && list.Count() == std::min(frame, kKeptRecords) + 1, "the remove list");
  return wrong;
}

class DataCacheCrash : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Engine::ResetForTests();
    Platform::Engine::SetClock(std::make_shared<Platform::ManualClock>());
    Selvik::Shell::MainThreadExecutor::ResetForTests();
    Preferences::Close();
    Preferences::DeleteAll();
    DataCache::ResetForTests();
  }
  void TearDown() override {
    DataCache::ResetForTests();
    Preferences::Close();
    Preferences::DeleteAll();
    Selvik::Shell::MainThreadExecutor::ResetForTests();
    Platform::Engine::ResetForTests();
  }
};

TEST_F(DataCacheCrash, SigkillNeverCorruptsTheStoreNorLosesWhatWasWrittenAFrameBefore) {
  KillTrials::RunFrameTrials({
      .writer = "datacache",
      .gtestFilter = "DataCacheCrash.*",
      .seed = 20240612,
      .defaultTrials = kDefaultTrials,
      .forget = [] { DataCache::ResetForTests(); },
      .storedFrame = [] { return DataCache::GetInt("frame", 0); },
      .valuesNotAsWritten = ValuesNotAsWritten,
  });
}

}  // namespace
