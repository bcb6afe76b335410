// Kills a process that is writing preferences with SIGKILL at random moments, while it opens its
// store too, and checks that the store always opens sound and holds every frame that the writer
// saw committed: a frame whose Save() returned, and every frame before the last CommitFrame()
// that returned (see Preferences::CommitFrame).
#include "platform/Preferences.h"
#include "platform/preferences/SqliteFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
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

// A report: the frame, and whether it is in the file already (Save returned) or only handed over.
std::int32_t Encode(int frame, bool inFile) { return frame * 2 + (inFile ? 1 : 0); }

// Writes one frame's changes per loop turn, saving every third frame and committing the others
// with CommitFrame; reports the frame it found stored, then every frame after its commit call.
KILL_TRIALS_WRITER("preferences", [](const fs::path& folder) {
  KillTrials::Report(KillTrials::kOpening);
  if (!Preferences::Open(folder / "preferences.db")) std::_Exit(3);
  int frame = Preferences::GetInt("last_frame", 0);
  KillTrials::Report(Encode(frame, true));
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
      KillTrials::Report(Encode(frame, true));
    } else {
      Preferences::CommitFrame();
      KillTrials::Report(Encode(frame, false));
    }
  }
});

// Everything the writer stored up to its last committed frame must be there and agree with it.
void ExpectConsistentFrame(int frame) {
  if (frame == 0) return;  // killed before its first commit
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
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  const fs::path dir = (root ? fs::path(root) : fs::temp_directory_path()) /
                       ("preferences-crash-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "preferences.db";

  std::mt19937 random(20240611);
  KillTrials::Tally tally;
  int stored = 0;  // last_frame found after the previous kill
  const int trials = KillTrials::TrialCount(kDefaultTrials);
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const KillTrials::Trial run =
        KillTrials::Run("preferences", dir, "PreferencesCrash.*", random);
    ASSERT_TRUE(run.started) << "the writer did not start";
    ASSERT_TRUE(run.killed) << "the writer ended by itself";
    tally.Count(run);
    // The frame every report after the opening vouches for.
    int committed = 0;
    for (std::size_t i = 1; i < run.reports.size(); ++i) {
      const int frame = run.reports[i] / 2;
      committed = std::max(committed, run.reports[i] % 2 ? frame : frame - 1);
    }
    if (run.reports.size() > 1) {
      EXPECT_EQ(run.reports[1] / 2, stored) << "the writer found another frame than the test";
    }

    if (!KillTrials::OpenSoundStore(file)) ++tally.corruptStores;
    // No "last_frame" yet reads as frame 0, as the writer reads it: killed before its first commit.
    const int frame = Preferences::GetInt("last_frame", 0);
    if (frame < std::max(committed, stored)) {
      ++tally.lostValues;
      ADD_FAILURE() << "frame " << frame << " stored, " << committed << " committed";
    }
    ExpectConsistentFrame(frame);
    Preferences::Close();
    if (frame > stored) ++tally.progressed;
    tally.framesCommitted += std::max(0, frame - stored);
    stored = std::max(frame, stored);
  }
  tally.Finish("preferences");
  fs::remove_all(dir);
}

}  // namespace
