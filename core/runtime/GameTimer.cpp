#include "core/runtime/GameTimer.h"

#include <algorithm>

#include "core/runtime/MainThreadExecutor.h"
#include "platform/Engine.h"
#include "platform/TestHooks.h"

namespace Selvik::Shell {
namespace {

// Seconds of RealtimeSinceStartup. Kept in double: a float loses milliseconds after a few
// hours, and the difference of two such readings would lose more.
bool _isInit = false;
double _focusOutTime = 0;  // at the last loss of focus
double _focusInTime = 0;   // at the last gain of focus
double _baseTime = 0;      // total time spent out of focus
bool _outOfFocus = false;  // a loss not yet followed by a gain
double _lastTime = 0;      // the last reading, so that a reading never goes below it

double Now() { return Platform::Time::RealtimeSinceStartup(); }

}  // namespace

float GameTimer::GetTime() {
  Init();
  // While the focus is away the clock stands at the loss; the gain then adds the absence to
  // the base time, so the reading goes on from where it stopped.
  const double now = _outOfFocus ? _focusOutTime : Now();
  _lastTime = std::max(_lastTime, now - _baseTime);
  return static_cast<float>(_lastTime);
}

void GameTimer::Init() {
  if (_isInit) return;
  _isInit = true;
  if (!Platform::Engine::HasFocus()) {
    _outOfFocus = true;
    _focusOutTime = Now();
  }
  MainThreadExecutor::ExecuteOnAppFocus(&GameTimer::OnAppFocus);
}

void GameTimer::OnAppFocus(bool hasFocus) {
  const double now = Now();
  if (hasFocus) {
    _focusInTime = now;
    if (_outOfFocus) {
      _baseTime += std::max(0.0, _focusInTime - _focusOutTime);
      _outOfFocus = false;
    }
  } else if (!_outOfFocus) {
    // A repeated loss keeps the first one: the absence began there.
    _focusOutTime = now;
    _outOfFocus = true;
  }
  MainThreadExecutor::ExecuteOnAppFocus(&GameTimer::OnAppFocus);
}

#ifdef PARVENZA_TEST_HOOKS
void GameTimer::ResetForTests() {
  _isInit = false;
  _focusOutTime = 0;
  _focusInTime = 0;
  _baseTime = 0;
  _outOfFocus = false;
  _lastTime = 0;
}
PARVENZA_TEST_RESET("Selvik::Shell::GameTimer", State, &GameTimer::ResetForTests);
#endif

}  // namespace Selvik::Shell
