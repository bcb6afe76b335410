#include "core/runtime/SequenceRoutines.h"

#include <utility>

namespace Selvik::Shell {

Platform::Routine WaitUntilRoutine(std::function<bool()> condition) {
  co_await Platform::WaitUntil{std::move(condition)};
}

Platform::Routine RoutineDelay(float seconds) { co_await Platform::WaitSeconds{seconds}; }

Platform::Routine RoutineRealTimeDelay(float seconds) { co_await Platform::WaitRealSeconds{seconds}; }

Platform::Routine RoutineFrameDelay(int frameCount) {
  for (int i = 0; i < frameCount; ++i) co_await Platform::NextFrame{};
}

}  // namespace Selvik::Shell
