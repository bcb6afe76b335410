/*
 * Provides a clock that reads the system's time and one that moves only when told to. ManualClock
 * keeps monotonic and UTC time apart, so setting UTC leaves monotonic time alone.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>

namespace Platform {

double SystemClock::MonotonicSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::UtcMilliseconds() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(std::int64_t utcMilliseconds) : _utcOrigin(utcMilliseconds) {}

double ManualClock::MonotonicSeconds() const {
  std::lock_guard lock(_mutex);
  return _monotonic;
}

std::int64_t ManualClock::UtcMilliseconds() const {
  std::lock_guard lock(_mutex);
  // The small addend absorbs rounding: ten advances of 0.1 add up to just under 1 second, which
  // would floor to 999 ms.
  return _utcOrigin + static_cast<std::int64_t>(std::floor(_utcSeconds * 1000.0 + 1e-6));
}

void ManualClock::Advance(double seconds) {
  // Written as a negation so that NaN is refused too.
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  std::lock_guard lock(_mutex);
  _monotonic += seconds;
  _utcSeconds += seconds;
}

void ManualClock::SetUtcMilliseconds(std::int64_t utcMilliseconds) {
  std::lock_guard lock(_mutex);
  _utcOrigin = utcMilliseconds;
  _utcSeconds = 0;
}

}  // namespace Platform
