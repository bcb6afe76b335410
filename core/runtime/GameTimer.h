// GameTimer: the focus-aware game clock: seconds of real time since the application started,
// minus the time spent out of focus. Ad pacing and analytics play time read it.
//
//   float openedAt = GameTimer::GetTime();
//   ...                                              // the player leaves for ten seconds
//   float onScreen = GameTimer::GetTime() - openedAt;  // the absence does not count
//
// It starts following the focus on its first read (registering with the main-thread
// executor). Only a loss of focus followed by a gain counts as absence: a gain without a loss
// before it (at start, or a repeated one) adds nothing. While the focus is away the clock
// stands still at the time of the loss, so it never goes backwards.
//
// Main thread only.
#pragma once

namespace Selvik::Shell {

class GameTimer {
 public:
  GameTimer() = delete;

  // Game time in seconds; initialises the clock on first use.
  static float GetTime();
  // Starts following the focus. Called by the first GetTime; calling it again does nothing.
  static void Init();
  // The focus handler (true: focus gained); re-registers itself for the next change.
  static void OnAppFocus(bool hasFocus);

#ifdef PARVENZA_TEST_HOOKS
  // Tests: back to the state before the first read.
  static void ResetForTests();
#endif
};

}  // namespace Selvik::Shell
