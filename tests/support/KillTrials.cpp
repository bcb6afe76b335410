/*
 * Starts the test executable again as a child that writes to a store, kills it with SIGKILL at a
 * random moment and checks the store it leaves behind. Registrations fill a map of writer loops;
 * Spawn names one of them to the child through environment variables, and a gtest environment in
 * the child looks it up and runs it. Reports come back as raw 32-bit integers over a pipe, which
 * Run reads both before and after the kill. RunFrameTrials repeats this on one folder and carries
 * the frame it found from trial to trial.
 */
#include "tests/support/KillTrials.h"

#include "platform/preferences/SqliteFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/Log.h"
#include "platform/Preferences.h"

extern char** environ;

namespace KillTrials {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kWriterVariable = "PARVENZA_KILL_WRITER";
constexpr const char* kFolderVariable = "PARVENZA_KILL_FOLDER";
// Fixed so that Report needs no setup: Spawn puts the pipe at this number in the child.
constexpr int kReportFd = 63;  // the writer's end of the pipe to the test
constexpr int kStartTimeoutMs = 30000;

// A function-local static is built on first use, so registrations made by static initialisers in
// other files find it ready in whatever order they run.
std::map<std::string, WriterLoop>& Writers() {
  static std::map<std::string, WriterLoop> writers;
  return writers;
}

// Runs the writer loop instead of the tests in a child started by Run; gtest sets environments up
// before the first test, after the registrations of every test file.
class WriterEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* name = std::getenv(kWriterVariable);
    const char* folder = std::getenv(kFolderVariable);
    if (!name || !folder) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after the prctl call. A parent already gone
    // by then shows here as adoption by process 1, so this check has to come second.
    if (::getppid() == 1) std::_Exit(2);
    auto writer = Writers().find(name);
    if (writer == Writers().end()) std::_Exit(3);
    writer->second(folder);
    std::_Exit(5);  // the loop returned: it ran out of time without being killed
  }
};

struct Child {
  pid_t pid = -1;
  int reports = -1;  // the test's end of the pipe
};

Child Spawn(const char* name, const fs::path& folder, const std::string& gtestFilter) {
  Child child;
  int fds[2];
  // Close-on-exec on both ends leaves the child only the copy made at kReportFd.
  if (::pipe2(fds, O_CLOEXEC) != 0) return child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);  // dup2 clears FD_CLOEXEC

  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
  environment.push_back(std::string(kWriterVariable) + "=" + name);
  environment.push_back(std::string(kFolderVariable) + "=" + folder.string());
  std::vector<char*> envp;
  // Pointers are taken once the vector is complete; a later push_back could move the strings and
  // leave them dangling.
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + gtestFilter;
  char* argv[] = {self.data(), filter.data(), nullptr};

  if (posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0)
    child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // With the parent's write end closed, the child's death shows up as end of file to ReadReport.
  child.reports = fds[0];
  return child;
}

// Reads one report; false at the end of the pipe or after the time-out.
bool ReadReport(int fd, std::int32_t& value, int timeoutMs) {
  pollfd poll{fd, POLLIN, 0};
  if (::poll(&poll, 1, timeoutMs) != 1) return false;
  return ::read(fd, &value, sizeof value) == sizeof value;
}

// How long the writers of a name take from kOpening to their first report, as last measured.
std::map<std::string, Clock::duration>& OpeningTimes() {
  static std::map<std::string, Clock::duration> times;
  return times;
}

std::string IntegrityCheck(const fs::path& file) {
  std::string error;
  auto db = Platform::SqliteFile::Open(file, false, error);
  auto rows = db ? db->Query("PRAGMA integrity_check", error) : std::nullopt;
  if (!rows || rows->empty()) return "cannot check: " + error;
  // SQLite answers a single row "ok" for a sound file, otherwise rows of problems, of which the
  // first is returned.
  return (*rows)[0][0].value_or("");
}

}  // namespace

bool OpenSoundStore(const fs::path& file) {
  Platform::Preferences::Close();
  // Set up before the opening so that errors logged during it are counted.
  Platform::LogCapture capture;
  const bool opened = Platform::Preferences::Open(file);
  EXPECT_TRUE(opened);
  const int errors = capture.Count(Platform::LogLevel::Error);
  EXPECT_EQ(errors, 0) << ::testing::PrintToString(capture.Texts(Platform::LogLevel::Error));
  const std::string check = IntegrityCheck(file);
  EXPECT_EQ(check, "ok");
  bool movedAside = false;
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      ADD_FAILURE() << "moved aside: " << entry.path();
      movedAside = true;
    }
  // The checks above use EXPECT, so one failure does not hide the others; the result combines them
  // for the caller's tally.
  return opened && errors == 0 && check == "ok" && !movedAside;
}

void OpenStore(const fs::path& folder) {
  // Reported first, so that Run can time a kill to fall inside the opening.
  Report(kOpening);
  if (!Platform::Preferences::Open(folder / kStoreFile)) std::_Exit(3);
}

void Tally::Finish(const char* layer) const {
  std::printf(
      "[kill trials] %s: %d kills (%d while opening), %d made progress, %d frames committed, "
      "%d corrupt stores, %d lost values\n",
      layer, trials, killedWhileOpening, progressed, framesCommitted, corruptStores, lostValues);
  ::testing::Test::RecordProperty("kills", trials);
  ::testing::Test::RecordProperty("kills_while_opening", killedWhileOpening);
  ::testing::Test::RecordProperty("trials_with_progress", progressed);
  ::testing::Test::RecordProperty("frames_committed", framesCommitted);
  ::testing::Test::RecordProperty("corrupt_stores", corruptStores);
  ::testing::Test::RecordProperty("lost_values", lostValues);
  EXPECT_EQ(corruptStores, 0);
  EXPECT_EQ(lostValues, 0);
  // A store that never commits would pass every other check.
  EXPECT_GE(progressed, (trials - killedWhileOpening) / 2) << "the writers made no progress";
  // Shorter runs may miss the opening by chance. With one trial in four aimed at it, 20 trials all
  // aim elsewhere with a probability of about 0.3%.
  if (trials >= 20) {
    EXPECT_GT(killedWhileOpening, 0) << "no kill landed while a store opened";
  }
}

bool RegisterWriter(const char* name, WriterLoop loop) {
  // The static adds the environment once, however many writers register; gtest takes ownership of
  // it.
  static const bool environment =
      (::testing::AddGlobalTestEnvironment(new WriterEnvironment), true);
  (void)environment;
  Writers()[name] = std::move(loop);
  return true;
}

void Report(std::int32_t value) {
  if (::write(kReportFd, &value, sizeof value) != sizeof value) std::_Exit(6);
}

int TrialCount(int defaultCount) {
  const char* text = std::getenv("PARVENZA_KILL_TRIALS");
  // Text that is not a number gives 0 from atoi, so it falls back to the default, as do zero and
  // negative counts.
  const int count = text ? std::atoi(text) : 0;
  return count > 0 ? count : defaultCount;
}

Trial Run(const char* name, const fs::path& folder, const std::string& gtestFilter,
          std::mt19937& random, const Options& options) {
  Trial trial;
  Child child = Spawn(name, folder, gtestFilter);
  if (child.pid <= 0) return trial;
  std::int32_t report = 0;
  trial.started = ReadReport(child.reports, report, kStartTimeoutMs) && report == kOpening;
  const auto opened = Clock::now();
  if (trial.started) {
    trial.reports.push_back(report);
    auto& openingTime = OpeningTimes()[name];
    // A zero duration marks a name not measured yet; 2 ms stands in until a first report has been
    // timed.
    if (openingTime == Clock::duration{}) openingTime = std::chrono::milliseconds(2);
    // Real delays: the point is to kill the writer at an arbitrary moment of its work.
    if (std::uniform_int_distribution<int>(1, options.openingShare)(random) == 1) {
      // Sleeps for a random part of the last measured opening: after one of 8 ms, between 0 and
      // 8000 microseconds.
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(openingTime).count();
      std::this_thread::sleep_for(std::chrono::microseconds(
          std::uniform_int_distribution<long long>(0, us)(random)));
    } else {
      // Counted in reports rather than in time, so that a loaded machine still lets the writer
      // get some frames done; the delay then picks the moment inside the frames that follow.
      const int wanted = std::uniform_int_distribution<int>(1, 1 + options.maxReportsBeforeKill)(random);
      for (int n = 0; n < wanted && ReadReport(child.reports, report, kStartTimeoutMs); ++n) {
        trial.reports.push_back(report);
        // Only the first report after kOpening marks the end of the opening; the reference stores
        // the time for later trials of this name.
        if (n == 0) openingTime = Clock::now() - opened;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(
          std::uniform_int_distribution<int>(0, options.maxKillDelayUs)(random)));
    }
  }
  ::kill(child.pid, SIGKILL);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  // A writer that had already exited keeps its own exit status until waitpid collects it, so the
  // late SIGKILL does not make it count as killed.
  trial.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  while (ReadReport(child.reports, report, 1000)) trial.reports.push_back(report);
  ::close(child.reports);
  // Decided after the drain above, since reports written before the death can still sit in the
  // pipe; a lone kOpening means no other got out.
  trial.killedWhileOpening = trial.started && trial.reports.size() == 1;
  return trial;
}

void RunFrameTrials(const FrameStore& store) {
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  const fs::path dir = (root ? fs::path(root) : fs::temp_directory_path()) /
                       (std::string(store.writer) + "-crash-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / kStoreFile;

  // The fixed seed repeats the choices of aim and delay, not the exact moment a kill lands.
  std::mt19937 random(store.seed);
  Tally tally;
  int stored = 0;  // the frame found after the previous kill
  const int trials = TrialCount(store.defaultTrials);
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const Trial run = Run(store.writer, dir, store.gtestFilter, random);
    // ASSERT returns from the function at once, so the figures are not printed and the folder
    // stays.
    ASSERT_TRUE(run.started) << "the writer did not start";
    ASSERT_TRUE(run.killed) << "the writer ended by itself";
    tally.Count(run);
    // The frame every report after the opening vouches for.
    int committed = 0;
    for (std::size_t i = 1; i < run.reports.size(); ++i) {
      const int frame = run.reports[i] / 2;
      // An odd report vouches for its own frame, an even one only for the frame before: 15 means
      // frame 7 is in the file, 14 that 7 was handed over and 6 is committed.
      committed = std::max(committed, run.reports[i] % 2 ? frame : frame - 1);
    }
    if (run.reports.size() > 1) {
      // The writer's first report after opening is the frame it found, which must match what this
      // process read after the previous kill.
      EXPECT_EQ(run.reports[1] / 2, stored) << "the writer found another frame than the test";
    }

    if (store.forget) store.forget();
    if (!OpenSoundStore(file)) ++tally.corruptStores;
    const int frame = store.storedFrame();
    // A higher frame is fine, as the kill can fall between a commit and its report. With 7
    // committed and 5 stored before, finding 6 is a loss.
    if (frame < std::max(committed, stored)) {
      ++tally.lostValues;
      ADD_FAILURE() << "frame " << frame << " stored, " << committed << " committed";
    }
    if (frame > 0) tally.lostValues += store.valuesNotAsWritten(frame);
    // Lets go of the store before the next writer opens the same file.
    Platform::Preferences::Close();
    if (frame > stored) ++tally.progressed;
    tally.framesCommitted += std::max(0, frame - stored);
    // Never goes down, so after a loss later trials are still held to the highest frame seen.
    stored = std::max(frame, stored);
  }
  tally.Finish(store.writer);
  fs::remove_all(dir);
}

}  // namespace KillTrials
