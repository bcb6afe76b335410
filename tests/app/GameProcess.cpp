/*
 * Starts the game in a forked child whose standard output is a pipe, and reads that pipe until the
 * child closes it. The exit status is collected once and kept, which also tells Kill and the
 * destructor that the child is gone. RunGame chains these steps for a run that ends by itself.
 */
#include "tests/app/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

GameProcess::GameProcess(std::vector<std::string> arguments, const std::string& resources) {
  int fds[2];
  // Close-on-exec drops both pipe ends in the game; the copy dup2 makes as standard output stays
  // open.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  _pid = fork();
  if (_pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    ExecGame(std::move(arguments), resources, false);
  }
  // While the parent held this write end, ReadLine would never see the end of the output.
  close(fds[1]);
  if (_pid < 0) {
    close(fds[0]);
    return;
  }
  _output = fdopen(fds[0], "r");
}

void ExecGame(std::vector<std::string> arguments, const std::string& resources, bool withDisplay) {
  setenv("PARVENZA_RESOURCES", resources.c_str(), 1);
  if (!withDisplay) unsetenv("DISPLAY");
  // The GL driver's and the system libraries' allocations at exit are no concern of an end-to-end
  // run; the game's code is leak-checked by the other tests.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  std::vector<char*> argv;
  static std::string program = PARVENZA_EXECUTABLE;
  argv.push_back(program.data());
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited from
  // the test.
  _exit(127);
}

GameProcess::~GameProcess() {
  if (_pid > 0 && !_status) {
    Kill();
    Wait();
  }
  if (_output) std::fclose(_output);
}

std::optional<std::string> GameProcess::ReadLine() {
  if (!_output) return std::nullopt;
  std::string line;
  for (int c = std::fgetc(_output); c != EOF; c = std::fgetc(_output)) {
    if (c == '\n') return line;
    line += static_cast<char>(c);
  }
  // An empty line inside the output is returned as an empty string; a last line cut off before its
  // newline is still returned.
  if (line.empty()) return std::nullopt;
  return line;
}

void GameProcess::Kill() {
  // Once waited for, the process id may belong to another process, so no signal is sent.
  if (_pid > 0 && !_status) kill(_pid, SIGKILL);
}

int GameProcess::Wait() {
  if (_status) return *_status;
  if (_pid <= 0) return -1;
  int raw = 0;
  if (waitpid(_pid, &raw, 0) != _pid) return -1;
  // A child ended by SIGKILL, signal 9, gives 137.
  _status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  return *_status;
}

std::vector<std::string> GameRun::With(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
  return found;
}

GameRun RunGame(std::vector<std::string> arguments, const std::string& resources) {
  GameProcess game(std::move(arguments), resources);
  GameRun run;
  while (auto line = game.ReadLine()) run.lines.push_back(std::move(*line));
  // Waiting before the output is drained could hang, with the child blocked on a full pipe.
  run.status = game.Wait();
  return run;
}

std::string FreshFolder(const std::string& name) {
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  auto folder = std::filesystem::path(root ? root : "/tmp") / "app" / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}
