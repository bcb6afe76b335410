// Kills a game-like process that keeps the player's data through DataSave with SIGKILL at random
// moments (while it opens its store too), and checks that the store always opens sound and that
// every value set a frame or more before the kill reads back as set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/requests/DataSave.h"
#include "core/persistence/DataCache.h"
#include "core/runtime/MainThreadExecutor.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "tests/support/KillTrials.h"

namespace {

namespace fs = std::filesystem;
using Platform::Preferences;
using Selvik::Shell::DataCache;
using Selvik::Shell::DataSave;

constexpr int kDefaultTrials = 100;  // PARVENZA_KILL_TRIALS=300 for a full run
constexpr int kRotatingKeys = 30;    // frame f also sets "SLOT_<f mod this>"

std::string Name(int frame) { return "player " + std::to_string(frame); }
std::string Slot(int frame) { return "SLOT_" + std::to_string(frame % kRotatingKeys); }

// One frame of the game's state code: level, coins, name, skins and a slot of a rotating set of
// keys (which fills the key list over the first frames); the cache saved as at a focus loss every
// fifth frame; then the frame loop's end of frame commits. Pushes are off: they would only be
// refused offline.
KILL_TRIALS_WRITER("datasave", [](const fs::path& folder) {
  Platform::Engine::ResetForTests();
  auto clock = std::make_shared<Platform::ManualClock>();
  Platform::Engine::SetClock(clock);
  KillTrials::OpenStore(folder);
  DataCache::OnGameStart();
  DataSave::DisableSetPush();
  DataSave::DisableTimePush();
  int frame = DataSave::Get("FRAME", 0);
  KillTrials::Report(KillTrials::EncodeFrame(frame, true));
  for (int turn = 0; turn < 1000000; ++turn) {
    ++frame;
    DataSave::Set("FRAME", frame);
    DataSave::Set("CURRENT_COIN_COUNT", frame * 10);
    DataSave::Set("PLAYER_NAME", Name(frame));
    DataSave::Set("SKINS", std::vector<int>{frame, frame + 1});
    DataSave::Set(Slot(frame), frame);
    const bool saved = frame % 5 == 0;
    if (saved) DataCache::Save();
    clock->Advance(1.0 / 60.0);
    Platform::Engine::Step();
    KillTrials::Report(KillTrials::EncodeFrame(frame, saved));
  }
});

// How many of the values set in frame (and in the frames before, for the rotating keys) differ
// from what DataSave reads.
int ValuesNotAsSet(int frame) {
  int wrong = 0;
  const auto expect = [&](bool same, const std::string& what) {
    if (same) return;
    ++wrong;
    ADD_FAILURE() << what << " is not as set in frame " << frame;
  };
  expect(DataSave::Get("CURRENT_COIN_COUNT", -1) == frame * 10, "the coins");
  expect(DataSave::Get("PLAYER_NAME", std::string()) == Name(frame), "the name");
  expect(DataSave::Get("SKINS", std::vector<int>()) == std::vector<int>{frame, frame + 1}, "the skins");
  for (int back = 0; back < kRotatingKeys && frame - back > 0; ++back)
    expect(DataSave::Get(Slot(frame - back), -1) == frame - back, Slot(frame - back));
  // Every key set is listed once.
  const std::vector<std::string>& keys = DataSave::Keys();
  const std::size_t expected = 4 + static_cast<std::size_t>(std::min(frame, kRotatingKeys));
  expect(keys.size() == expected && std::count(keys.begin(), keys.end(), "FRAME") == 1, "the key list");
  return wrong;
}

class DataSaveCrash : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Platform::Engine::ResetForTests();
    Platform::Engine::SetClock(std::make_shared<Platform::ManualClock>());
    Selvik::Shell::MainThreadExecutor::ResetForTests();
    DataSave::ResetForTests();
    Preferences::Close();
    Preferences::DeleteAll();
    DataCache::ResetForTests();
  }
};

TEST_F(DataSaveCrash, SigkillNeverCorruptsTheStoreNorLosesWhatWasSetAFrameBefore) {
  KillTrials::RunFrameTrials({
      .writer = "datasave",
      .gtestFilter = "DataSaveCrash.*",
      .seed = 20240613,
      .defaultTrials = kDefaultTrials,
      .forget = [] {
        DataSave::ResetForTests();
        DataCache::ResetForTests();
      },
      .storedFrame = [] { return DataSave::Get("FRAME", 0); },
      .valuesNotAsWritten = ValuesNotAsSet,
  });
}

}  // namespace
