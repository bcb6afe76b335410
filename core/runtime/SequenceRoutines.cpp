#include "core/runtime/SequenceRoutines.h"

#include <utility>

namespace Selvik::Shell {

Platform::Routine WaitUntilRoutine(std::function<bool()> condition) {
  // A named awaitable: g++ 12 can destroy a temporary holding a std::function twice across
  // the suspension of a co_await expression.
  Platform::WaitUntil wait{std::move(condition)};
  co_await wait;
}

Platform::Routine RoutineDelay(float seconds) { co_await Platform::WaitSeconds{seconds}; }

Platform::Routine RoutineRealTimeDelay(float seconds) { co_await Platform::WaitRealSeconds{seconds}; }

Platform::Routine RoutineFrameDelay(int frameCount) {
  for (int i = 0; i < frameCount; ++i) co_await Platform::NextFrame{};
}

}  // namespace Selvik::Shell
