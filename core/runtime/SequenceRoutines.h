// The wait routines behind the steps of a Sequence, usable on their own as nested routines.
// Each is a fresh routine: build a new one for every wait.
//
//   co_await Selvik::Shell::RoutineDelay(1.5f);                  // 1.5 s of scaled time
//   co_await Selvik::Shell::RoutineFrameDelay(3);                // three frames
//   co_await Selvik::Shell::WaitUntilRoutine([&] { return ready; });
#pragma once

#include <functional>

#include "platform/Routines.h"

namespace Selvik::Shell {

// Waits until the condition holds, tested once per frame from the next frame on. A condition
// that throws ends the routine (and the sequence running it) with the error logged.
Platform::Routine WaitUntilRoutine(std::function<bool()> condition);
// Waits that many seconds of scaled game time (frozen while the time scale is 0); at least
// one frame.
Platform::Routine RoutineDelay(float seconds);
// Waits that many seconds of real time, time scale ignored; at least one frame.
Platform::Routine RoutineRealTimeDelay(float seconds);
// Waits frameCount frames; 0 or less waits none and ends at once.
Platform::Routine RoutineFrameDelay(int frameCount);

}  // namespace Selvik::Shell
