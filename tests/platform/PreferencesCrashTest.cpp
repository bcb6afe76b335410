// Kills a process that is writing preferences with SIGKILL at random moments and checks that the
// store always opens sound and holds every save that completed.
//
// The writer is this test executable started again with PARVENZA_PREFERENCES_CRASH_FILE set: a
// test environment (which gtest sets up before the first test) then runs the writer loop instead
// of the tests, until it is killed.
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/preferences/SqliteFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Platform::Preferences;

constexpr const char* kFileVariable = "PARVENZA_PREFERENCES_CRASH_FILE";
constexpr const char* kTrialsVariable = "PARVENZA_PREFERENCES_CRASH_TRIALS";
constexpr int kReportFd = 63;      // the writer's end of the pipe to the test
constexpr int kSlots = 8;          // int keys rewritten by every frame
constexpr int kTexts = 3;          // 100-byte strings rewritten by every frame
constexpr int kKeptFrameKeys = 20; // every frame adds one key and deletes the one this far back
constexpr int kDefaultTrials = 200;  // about 9 s under the sanitizers
constexpr int kMaxKillDelayUs = 6000;

std::string Text(int frame, int slot) {
  std::string text = "frame " + std::to_string(frame) + " text " + std::to_string(slot) + " ";
  text.resize(100, static_cast<char>('a' + (frame + slot) % 26));
  return text;
}

std::string FrameKey(int frame) { return "frame_" + std::to_string(frame); }

void Report(std::int32_t value) {
  if (::write(kReportFd, &value, sizeof value) != sizeof value) std::_Exit(6);
}

// Writes one frame's changes per loop turn, saving every third frame and committing the others
// with CommitFrame; reports the frame it found stored, then every frame whose Save() returned.
[[noreturn]] void RunWriter(const fs::path& file) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() == 1) std::_Exit(2);
  if (!Preferences::Open(file)) std::_Exit(3);
  int frame = Preferences::GetInt("last_frame", 0);
  Report(frame);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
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
      Report(frame);
    } else {
      Preferences::CommitFrame();
    }
  }
  std::_Exit(5);
}

class WriterEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (const char* file = std::getenv(kFileVariable)) RunWriter(file);
  }
};

[[maybe_unused]] ::testing::Environment* const kWriterEnvironment =
    ::testing::AddGlobalTestEnvironment(new WriterEnvironment);

struct Writer {
  pid_t pid = -1;
  int reports = -1;  // the test's end of the pipe
};

Writer StartWriter(const fs::path& file) {
  Writer writer;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return writer;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);  // dup2 clears FD_CLOEXEC

  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
  environment.push_back(std::string(kFileVariable) + "=" + file.string());
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  // Selecting only this suite keeps the child from listing or running anything else before the
  // environment takes over.
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=PreferencesCrash.*";
  char* argv[] = {self.data(), filter.data(), nullptr};

  if (posix_spawn(&writer.pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0)
    writer.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  writer.reports = fds[0];
  return writer;
}

// Reads one report; false at the end of the pipe or after the time-out.
bool ReadReport(int fd, std::int32_t& value, int timeoutMs) {
  pollfd poll{fd, POLLIN, 0};
  if (::poll(&poll, 1, timeoutMs) != 1) return false;
  return ::read(fd, &value, sizeof value) == sizeof value;
}

std::string IntegrityCheck(const fs::path& file) {
  std::string error;
  auto db = Platform::SqliteFile::Open(file, false, error);
  auto rows = db ? db->Query("PRAGMA integrity_check", error) : std::nullopt;
  if (!rows || rows->empty()) return "cannot check: " + error;
  return (*rows)[0][0].value_or("");
}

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

TEST(PreferencesCrash, SigkillNeverCorruptsTheStoreNorLosesCompletedSaves) {
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  const fs::path dir = (root ? fs::path(root) : fs::temp_directory_path()) /
                       ("preferences-crash-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "preferences.db";
  const char* trialsText = std::getenv(kTrialsVariable);
  const int trials = trialsText ? std::atoi(trialsText) : kDefaultTrials;

  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayUs(0, kMaxKillDelayUs);
  int stored = 0;  // last_frame found after the previous kill
  int framesWritten = 0;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    Writer writer = StartWriter(file);
    ASSERT_GT(writer.pid, 0);
    std::int32_t report = -1;
    const bool ready = ReadReport(writer.reports, report, 30000);
    // A real delay: the point is to kill the writer at an arbitrary moment of its work.
    if (ready) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(writer.pid, SIGKILL);
    int status = 0;
    ::waitpid(writer.pid, &status, 0);
    const int found = report;
    int saved = report;  // the last frame whose Save() returned
    while (ReadReport(writer.reports, report, 1000)) saved = report;
    ::close(writer.reports);
    ASSERT_TRUE(ready) << "the writer did not start";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself, status " << status;
    EXPECT_EQ(found, stored) << "the writer found another last frame than the test";

    Platform::LogCapture capture;
    ASSERT_TRUE(Preferences::Open(file));
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0);
    EXPECT_EQ(IntegrityCheck(file), "ok");
    // No "last_frame" yet reads as frame 0, as the writer reads it: killed before its first commit.
    const int frame = Preferences::GetInt("last_frame", 0);
    ASSERT_GE(frame, saved) << "a completed save was lost";
    ASSERT_GE(frame, stored);
    ExpectConsistentFrame(frame);
    Preferences::Close();
    framesWritten += frame - stored;
    stored = frame;
  }
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
        << entry.path();
  RecordProperty("frames_committed", framesWritten);
  fs::remove_all(dir);
}

}  // namespace
