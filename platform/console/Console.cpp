/*
 * Keeps a process-wide list of commands, each under a unique path, and runs them by that path.
 * Registering, finding and removing all search the same list from the front, while running also
 * adds the path to a separate history.
 */
#include "platform/Console.h"

#include <exception>
#include <utility>

#include "platform/Log.h"

namespace Platform {
namespace {

struct Entry {
  std::string path;
  std::shared_ptr<ConsoleCommand> command;
};

std::vector<Entry>& Entries() {
  // Built on the first call, so a command registered during static initialisation finds the list
  // ready.
  static std::vector<Entry> entries;
  return entries;
}

std::vector<std::string>& History() {
  static std::vector<std::string> history;
  return history;
}

// The pointer leads into the vector: use it before anything is added or erased.
Entry* FindEntry(std::string_view path) {
  for (Entry& entry : Entries())
    if (entry.path == path) return &entry;
  return nullptr;
}

}  // namespace

bool Console::IsValidPath(std::string_view path) {
  // "Menu/Entry" and a plain "Menu" pass; "/Menu", "Menu/" and "Menu//Entry" do not.
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  return path.find("//") == std::string_view::npos;
}

bool Console::Register(std::string path, std::shared_ptr<ConsoleCommand> command) {
  if (!command || !IsValidPath(path)) {
    Log::Error("[Console] Refused command \"" + path + "\": a command needs a category path such as "
               "\"Menu/Entry\" and a command object.");
    return false;
  }
  if (Entry* existing = FindEntry(path)) {
    // Replaced in place, so the path keeps its position in Paths().
    existing->command = std::move(command);
    return true;
  }
  Entries().push_back({std::move(path), std::move(command)});
  return true;
}

bool Console::Unregister(std::string_view path) {
  auto& entries = Entries();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->path != path) continue;
    entries.erase(it);
    return true;
  }
  return false;
}

std::shared_ptr<ConsoleCommand> Console::Find(std::string_view path) {
  Entry* entry = FindEntry(path);
  return entry ? entry->command : nullptr;
}

std::vector<std::string> Console::Paths() {
  std::vector<std::string> paths;
  for (const Entry& entry : Entries()) paths.push_back(entry.path);
  return paths;
}

bool Console::Run(std::string_view path) {
  // Held here: the command may unregister itself while it runs.
  std::shared_ptr<ConsoleCommand> command = Find(path);
  if (!command) {
    Log::Warning("[Console] No command \"" + std::string(path) + "\".");
    return false;
  }
  // Recorded before the call, so a command that throws is in the history too; an unknown path is
  // not.
  History().emplace_back(path);
  try {
    command->Execute();
  } catch (const std::exception& error) {
    Log::Error("[Console] Command \"" + std::string(path) + "\" failed: " + error.what());
  } catch (...) {
    Log::Error("[Console] Command \"" + std::string(path) + "\" failed.");
  }
  // True means that the command was found and started, even if it threw.
  return true;
}

std::vector<std::string> Console::RunHistory() { return History(); }

#ifdef PARVENZA_TEST_HOOKS
void Console::ResetForTests() {
  Entries().clear();
  History().clear();
}
#endif

}  // namespace Platform
