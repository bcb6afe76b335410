/*
 * Answers time queries and takes time settings, with everything kept in the one object that Core()
 * returns. While a fixed step runs, Time and DeltaTime switch to the fixed values, so the same
 * calling code works in both kinds of update. The setters log and keep the old value when given an
 * unusable one. The two real-time readings copy the clock pointer under clockMutex and ask the
 * clock after unlocking.
 */
#include "platform/Time.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/engine/EngineCore.h"

namespace Platform::Time {

using Detail::Core;

double Time() {
  auto& core = Core();
  return core.inFixedStep ? core.fixedTime : core.time;
}

double DeltaTime() {
  auto& core = Core();
  return core.inFixedStep ? core.fixedDeltaTime : core.deltaTime;
}

double UnscaledTime() { return Core().unscaledTime; }
double UnscaledDeltaTime() { return Core().unscaledDeltaTime; }

double RealtimeSinceStartup() {
  auto& core = Core();
  // The shared_ptr copy keeps the clock alive through the call below even if another thread
  // replaces it after the lock is gone.
  std::shared_ptr<Clock> clock;
  double origin;
  {
    std::lock_guard lock(core.clockMutex);
    // realClock wins when set. The origin is read under the same lock so that it belongs to the
    // clock picked here.
    clock = core.realClock ? core.realClock : core.clock;
    origin = core.realtimeOrigin;
  }
  return clock->MonotonicSeconds() - origin;
}

std::int64_t FrameCount() { return Core().frameCount; }

double TimeScale() { return Core().timeScale; }

void SetTimeScale(double scale) {
  // NaN would pass the `scale < 0` test, so isfinite has to catch it. Zero is accepted.
  if (!std::isfinite(scale) || scale < 0) {
    Log::Error(fmt::format("[Time] Time scale {} refused: it must be a finite number >= 0; "
                           "it stays {}.",
                           scale, Core().timeScale));
    return;
  }
  Core().timeScale = scale;
}

double FixedDeltaTime() { return Core().fixedDeltaTime; }

void SetFixedDeltaTime(double seconds) {
  // A step of 0 is what a step scaled by a time scale of 0 gives: no fixed step runs at that
  // scale anyway, and the last step stays for when the game resumes.
  if (seconds == 0) return;
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Error(fmt::format("[Time] Fixed step {} s refused: it must be a finite number > 0; "
                           "it stays {} s.",
                           seconds, Core().fixedDeltaTime));
    return;
  }
  Core().fixedDeltaTime = std::max(seconds, kMinimumFixedDeltaTime);
}

double FixedTime() { return Core().fixedTime; }

int TargetFrameRate() { return Core().targetFrameRate; }
void SetTargetFrameRate(int framesPerSecond) {
  // Zero and negative rates are all stored as -1: 60 stays 60, 0 becomes -1.
  Core().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

double MaximumDeltaTime() { return Core().maximumDeltaTime; }

void SetMaximumDeltaTime(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) {
    Log::Error(fmt::format("[Time] Maximum frame time {} s refused: it must be a finite "
                           "number > 0; it stays {} s.",
                           seconds, Core().maximumDeltaTime));
    return;
  }
  Core().maximumDeltaTime = seconds;
}

std::int64_t UtcNowMilliseconds() {
  auto& core = Core();
  std::shared_ptr<Clock> clock;
  {
    std::lock_guard lock(core.clockMutex);
    clock = core.clock;
  }
  return clock->UtcMilliseconds();
}

}  // namespace Platform::Time
