// Kills a process that is writing preferences with SIGKILL at random moments, while it opens its
// store too, and checks that the store always opens sound and holds every frame that the writer
// saw committed: a frame whose Save() returned, and every frame before the last CommitFrame()
// that returned (see Preferences::CommitFrame).
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/KillTrials.h"

namespace {

namespace fs = std::filesystem;
using Platform::Preferences;

constexpr int kSlots = 8;           // int keys rewritten by every frame
constexpr int kTexts = 3;           // 100-byte strings rewritten by every frame
constexpr int kKeptFrameKeys = 20;  // every frame adds one key and deletes the one this far back
// About 15 s under the sanitizers; the cache and user-data layers have kill tests of their own,
// which ctest runs alongside. PARVENZA_KILL_TRIALS=300 for a full run.
constexpr int kDefaultTrials = 100;

std::string Text(int frame, int slot) {
  std::string text = "frame " + std::to_string(frame) + " text " + std::to_string(slot) + " ";
  text.resize(100, static_cast<char>('a' + (frame + slot) % 26));
  return text;
}

std::string FrameKey(int frame) { return "frame_" + std::to_string(frame); }

// Writes one frame's changes per loop turn, saving every third frame and committing the others
// with CommitFrame; reports the frame it found stored, then every frame after its commit call.
KILL_TRIALS_WRITER("preferences", [](const fs::path& folder) {
  KillTrials::OpenStore(folder);
  int frame = Preferences::GetInt("last_frame", 0);
  KillTrials::Report(KillTrials::EncodeFrame(frame, true));
  for (int turn = 0; turn < 1000000; ++turn) {
    ++frame;
    Preferences::SetInt("last_frame", frame);
    for (int slot = 0; slot < kSlots; ++slot)
      Preferences::SetInt("slot_" + std::to_string(slot), frame);
    for (int slot = 0; slot < kTexts; ++slot)
      Preferences::SetString("text_" + std::to_string(slot), Text(frame, slot));
    Preferences::SetFloat("half", frame * 0.5f);
    Preferences::SetInt(FrameKey(frame), frame);
    Preferences::DeleteKey(FrameKey(frame - kKeptFrameKeys));
    if (frame % 3 == 0) {
      if (!Preferences::Save()) std::_Exit(4);
      KillTrials::Report(KillTrials::EncodeFrame(frame, true));
    } else {
      Preferences::CommitFrame();
      KillTrials::Report(KillTrials::EncodeFrame(frame, false));
    }
  }
});

// Everything the writer stored up to its last committed frame must be there and agree with it.
void ExpectConsistentFrame(int frame) {
  for (int slot = 0; slot < kSlots; ++slot)
    ASSERT_EQ(Preferences::GetInt("slot_" + std::to_string(slot), -1), frame) << "slot " << slot;
  for (int slot = 0; slot < kTexts; ++slot)
    ASSERT_EQ(Preferences::GetString("text_" + std::to_string(slot)), Text(frame, slot));
  ASSERT_EQ(Preferences::GetFloat("half", -1.0f), frame * 0.5f);
  for (int back = 0; back < kKeptFrameKeys && frame - back > 0; ++back)
    ASSERT_EQ(Preferences::GetInt(FrameKey(frame - back), -1), frame - back);
  for (int back = kKeptFrameKeys; back < kKeptFrameKeys + 3 && frame - back > 0; ++back)
    ASSERT_FALSE(Preferences::HasKey(FrameKey(frame - back)));
}

TEST(PreferencesCrash, SigkillNeverCorruptsTheStoreNorLosesCommittedFrames) {
  KillTrials::RunFrameTrials({
      .writer = "preferences",
      .gtestFilter = "PreferencesCrash.*",
      .seed = 20240611,
      .defaultTrials = kDefaultTrials,
      // No "last_frame" yet reads as frame 0, as the writer reads it: killed before its first commit.
      .storedFrame = [] { return Preferences::GetInt("last_frame", 0); },
      .valuesNotAsWritten =
          [](int frame) {
            ExpectConsistentFrame(frame);
            return 0;
          },
  });
}

}  // namespace
