// KillTrials: crash tests of the persistence layers. A writer (this test executable started again,
// running a loop of its own instead of the tests) writes frame after frame and is killed with
// SIGKILL at a random moment: while it opens its store, or while it writes. The test then opens
// the store itself and checks what survived against what the writer reported.
//
//   KILL_TRIALS_WRITER("bare", [](const std::filesystem::path& folder) { ...; KillTrials::Report(f); });
//   KillTrials::Trial trial = KillTrials::Run("bare", folder, "Suite.*", random);
//   // trial.reports: every value the writer reported before it died
//
// Protocol: the writer reports KillTrials::kOpening just before it opens its store, then what it
// likes (frames committed, typically). Run waits for kOpening, then kills either within the
// time an opening takes (about one trial in four) or after a random number of reports and a
// random delay (see Options). Run records which of the two happened.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace KillTrials {

constexpr std::int32_t kOpening = -1;

using WriterLoop = std::function<void(const std::filesystem::path& folder)>;

// Registers the writer loop of a name; the child runs it (and never returns) when started by
// Run with that name. Use KILL_TRIALS_WRITER at namespace scope.
bool RegisterWriter(const char* name, WriterLoop loop);

// In the writer: sends one value to the test. Exits the writer when the test is gone.
void Report(std::int32_t value);

struct Trial {
  std::vector<std::int32_t> reports;  // kOpening first when the writer got that far
  bool killedWhileOpening = false;    // killed before the first report after kOpening
  bool started = false;               // the writer reported kOpening
  bool killed = false;                // it died of the SIGKILL, not by itself
};

struct Options {
  int openingShare = 4;           // one trial in this many is aimed at the opening
  int maxReportsBeforeKill = 20;  // the others wait for 1 + [0, this] reports after kOpening
  int maxKillDelayUs = 6000;      // and then for [0, this] microseconds
};

// Starts the writer registered under name over folder (the child selects gtestFilter only, so it
// runs nothing else before its loop), kills it and collects its reports.
Trial Run(const char* name, const std::filesystem::path& folder, const std::string& gtestFilter,
          std::mt19937& random, const Options& options = {});

// The number of trials: PARVENZA_KILL_TRIALS when set, else the given default.
int TrialCount(int defaultCount);

// Opens the preferences store at file in this process after a kill: true when it opened without
// an error, SQLite's integrity check passes and nothing in its folder was moved aside. Failures
// are reported as test failures too.
bool OpenSoundStore(const std::filesystem::path& file);

// The store file the writers keep in their folder.
constexpr const char* kStoreFile = "preferences.db";

// In the writer: reports kOpening and opens the preferences store in folder (exits when it cannot).
void OpenStore(const std::filesystem::path& folder);

// A frame report: the frame, and whether it is in the file already (Save returned) or only handed
// over to the frame's commit.
constexpr std::int32_t EncodeFrame(int frame, bool inFile) { return frame * 2 + (inFile ? 1 : 0); }

// The figures of a run of trials. Finish prints and records them ("<layer>: ... corrupt stores,
// ... lost values") and checks them: no corrupt store, no lost value, progress in at least half
// of the trials killed after the opening, and some kills during the opening.
struct Tally {
  int trials = 0;
  int killedWhileOpening = 0;
  int progressed = 0;  // trials whose store held more frames afterwards than before
  int framesCommitted = 0;
  int corruptStores = 0;
  int lostValues = 0;  // values written a frame or more before the kill and not found after it

  void Count(const Trial& trial) {
    ++trials;
    if (trial.killedWhileOpening) ++killedWhileOpening;
  }
  void Finish(const char* layer) const;
};

// A layer's store under kill trials of a frame writer (one that reports EncodeFrame(stored
// frame, true) after opening, then the frame it wrote after each commit).
struct FrameStore {
  const char* writer;       // the registered writer, also the layer's name in the figures
  std::string gtestFilter;  // what the child runs before its loop
  std::uint32_t seed;
  int defaultTrials;
  // Forgets what the layer keeps in memory, as a new process would; run before each opening.
  std::function<void()> forget;
  // The frame the opened store holds; 0 before the first commit.
  std::function<int()> storedFrame;
  // Checks the values of that frame (never 0); returns how many are not as written, each one
  // reported as a test failure.
  std::function<int(int frame)> valuesNotAsWritten;
};

// Runs the trials in a fresh folder of PARVENZA_TEST_TMP: after each kill the store must open
// sound and hold at least the frame the writer last saw committed and the frame the previous
// trial found, with its values as written. Ends with Tally::Finish.
void RunFrameTrials(const FrameStore& store);

}  // namespace KillTrials

#define KILL_TRIALS_CONCAT2(a, b) a##b
#define KILL_TRIALS_CONCAT(a, b) KILL_TRIALS_CONCAT2(a, b)
#define KILL_TRIALS_WRITER(name, ...)                                                  \
  [[maybe_unused]] static const bool KILL_TRIALS_CONCAT(kKillTrialsWriter, __LINE__) = \
      ::KillTrials::RegisterWriter(name, __VA_ARGS__)
