#include "tests/support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace {

std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

}  // namespace

bool XvfbDisplay::Available() { return !FindOnPath("Xvfb").empty(); }

XvfbDisplay::~XvfbDisplay() { Stop(); }

bool XvfbDisplay::StartShared(std::string& error) {
  static XvfbDisplay display;
  return !display.Display().empty() || display.Start(error);
}

bool XvfbDisplay::Start(std::string& error, int width, int height) {
  const std::string program = FindOnPath("Xvfb");
  if (program.empty()) {
    error = "Xvfb is not on PATH";
    return false;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    error = "no pipe for Xvfb";
    return false;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  _pid = fork();
  if (_pid < 0) {
    close(fds[0]);
    close(fds[1]);
    error = "fork failed";
    return false;
  }
  if (_pid == 0) {
    // The child: the server, quiet, in a process group of its own.
    close(fds[0]);
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
          "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd wait{fds[0], POLLIN, 0};
  // Reads until the line with the display number; the time-out only guards a server that hangs.
  while (number.find('\n') == std::string::npos) {
    if (poll(&wait, 1, 20000) <= 0) break;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    error = "Xvfb did not start";
    Stop();
    return false;
  }
  _display = ":" + number;
  if (const char* previous = std::getenv("DISPLAY")) {
    _hadDisplay = true;
    _previousDisplay = previous;
  }
  setenv("DISPLAY", _display.c_str(), 1);
  // Mesa's software OpenGL on one thread unless the caller chose otherwise: its worker threads
  // are not built with the sanitisers, and the leak checker's tracer crashes among them on a
  // loaded machine.
  setenv("LP_NUM_THREADS", "0", 0);
  return true;
}

void XvfbDisplay::Stop() {
  if (_pid > 0) {
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
  }
  if (!_display.empty()) {
    if (_hadDisplay)
      setenv("DISPLAY", _previousDisplay.c_str(), 1);
    else
      unsetenv("DISPLAY");
    _display.clear();
  }
}

// Leak reports from the outside libraries a window loads (the X and D-Bus clients, the GL driver
// and its compiler, SDL's allocations kept for the process) are theirs; every test that starts a
// display links this file, and our own code is still checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libxcb\n"
         "leak:libGLX_mesa.so\n"
         "leak:libGLdispatch.so\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libSDL2\n"
         "leak:libfontconfig\n"
         "leak:libfreetype\n";
}
