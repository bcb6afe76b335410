// Console: the in-game developer console's command list, reached by category path
// ("Location/Reset": the entry "Reset" in the menu "Location"). Staff-only features register
// their commands here; the console shows the entries and runs one when picked.
//
//   class ResetCommand : public Platform::ConsoleCommand { void Execute() override { ... } };
//   Platform::Console::Register("Location/Reset", std::make_shared<ResetCommand>());
//   Platform::Console::Run("Location/Reset");   // what picking the entry does
//
// This is the stand-in for the console package: it keeps the commands, records each run and
// draws nothing. Paths are names separated by '/', each name non-empty; a second registration
// of a path replaces the first. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class ConsoleCommand {
 public:
  virtual ~ConsoleCommand() = default;
  virtual void Execute() = 0;
};

class Console {
 public:
  Console() = delete;

  // False (with an error line) for a null command or a malformed path.
  static bool Register(std::string path, std::shared_ptr<ConsoleCommand> command);
  static bool Unregister(std::string_view path);

  // The command under the path, or null.
  static std::shared_ptr<ConsoleCommand> Find(std::string_view path);
  // Registered paths, in the order first registered.
  static std::vector<std::string> Paths();

  // Runs the command as if picked in the console; false (with a warning) when none is there.
  // An exception from the command is logged as an error and the console goes on.
  static bool Run(std::string_view path);
  // Paths run so far, in order.
  static std::vector<std::string> RunHistory();

  // Whether the path is a category path of non-empty names ("A/B", not "A//B", "/A" or "").
  static bool IsValidPath(std::string_view path);

  // Forgets every command and the run history.
#ifdef PARVENZA_TEST_HOOKS
  static void ResetForTests();
#endif
};

}  // namespace Platform
