/*
 * Passes a URL to the installed opener, and can itself start a desktop program to open one. Open
 * only forwards the URL to the callback, while OpenWith first puts it through IsOpenable, then
 * spawns the program and collects its exit status. The installed callback is shared between
 * threads under one mutex.
 */
#include "platform/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "platform/Log.h"

extern char** environ;

namespace Platform {
namespace {

struct OpenerState {
  std::mutex mutex;
  UrlOpener::Opener opener;
};

OpenerState& State() {
  static OpenerState* state = new OpenerState;  // never destroyed: used until exit
  return *state;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool UrlOpener::IsOpenable(std::string_view url) {
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count as
  // control characters.
  for (const char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "market://"};
  for (std::string_view scheme : kSchemes)
    if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
  return false;
}

void UrlOpener::Install(Opener opener) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.opener = std::move(opener);
}

bool UrlOpener::Open(const std::string& url) {
  Opener opener;
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Called from a copy, outside the lock, so an opener may call Install or Open without
    // deadlocking.
    opener = state.opener;
  }
  return opener && opener(url);
}

bool UrlOpener::OpenWithDesktop(const std::string& url) { return OpenWith("xdg-open", url); }

bool UrlOpener::OpenWith(const std::string& program, const std::string& url, bool waitForExit) {
  if (!IsOpenable(url)) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener needs no input of ours.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string name = program;
  std::string argument = url;
  // The URL is one argument and no shell reads it, so characters such as & or ; keep their plain
  // meaning.
  char* argv[] = {name.data(), argument.data(), nullptr};
  pid_t child = 0;
  // The error comes back as the return value, not in errno.
  const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    Log::Error(fmt::format("[Device] Could not start {} to open a URL: {}.", program, std::strerror(error)));
    return false;
  }
  // Captures the child by value, because the detached thread outlives this call.
  auto reap = [child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  // When waiting, true means the program exited with status 0; otherwise it means only that it
  // started.
  if (waitForExit) return reap();
  // Reaped in the background, so that no finished opener lingers as a zombie.
  std::thread(reap).detach();
  return true;
}

}  // namespace Platform
