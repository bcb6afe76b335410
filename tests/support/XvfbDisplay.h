// XvfbDisplay: a virtual X display of the test's own, so window tests never need (or touch) a
// real one. Start runs `Xvfb -displayfd FD -screen 0 WxHx24 -nolisten tcp`: the server picks a
// free display number itself and writes it to FD once it accepts clients, so the start waits for
// readiness without polling. The display is set as DISPLAY while the object lives; the server is
// ended when it goes.
//
//   XvfbDisplay display;
//   if (!XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
//   std::string error;
//   ASSERT_TRUE(display.Start(error)) << error;
//   auto window = Platform::Window::Open(settings, error);
#pragma once

#include <sys/types.h>

#include <string>

class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Whether the Xvfb program is on PATH.
  static bool Available();

  // False, with the reason, when the server does not come up within 20 s.
  bool Start(std::string& error, int width = 720, int height = 1280);
  void Stop();
  // ":N" once started.
  const std::string& Display() const { return _display; }

  // One display for the whole test process, started on first use and ended at the process's
  // exit: SDL's window system stays connected to the display it first saw, so every window of
  // the process must live on the same one.
  static bool StartShared(std::string& error);

 private:
  pid_t _pid = -1;
  std::string _display;
  std::string _previousDisplay;
  bool _hadDisplay = false;
};
