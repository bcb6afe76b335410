// GameProcess: the built game executable started as a child of the test, its standard output
// read line by line through a pipe (standard error stays the test's). The child runs on the
// resources given, without a display, its leak check off (an end-to-end run; the code it runs
// is leak-checked by the other tests).
//
//   GameProcess game({"--headless", "--races", "2", "--data-dir", folder});
//   while (auto line = game.ReadLine()) ...;
//   EXPECT_EQ(game.Wait(), 0);
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class GameProcess {
 public:
  explicit GameProcess(std::vector<std::string> arguments, const std::string& resources = PARVENZA_APP_RESOURCES);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // The next line without its newline; none once the child closed its output.
  std::optional<std::string> ReadLine();
  void Kill();
  // The exit status, or 128 + the signal that ended it.
  int Wait();

 private:
  pid_t _pid = -1;
  std::FILE* _output = nullptr;
  std::optional<int> _status;
};

// Runs the game to its end: every line it printed, and its exit status.
struct GameRun {
  std::vector<std::string> lines;
  int status = -1;
  // The lines that start with the prefix, the prefix removed.
  std::vector<std::string> With(const std::string& prefix) const;
};
GameRun RunGame(std::vector<std::string> arguments, const std::string& resources = PARVENZA_APP_RESOURCES);

// In a forked child: becomes the game with the arguments, on the resources, with or without the
// test's display, its leak check off; exits 127 when the executable cannot be run.
[[noreturn]] void ExecGame(std::vector<std::string> arguments, const std::string& resources, bool withDisplay);

// A new empty folder under the tests' temporary folder.
std::string FreshFolder(const std::string& name);
