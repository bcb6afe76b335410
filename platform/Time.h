// Time: the frame clock of the engine. Scaled time follows the time scale (0 pauses it);
// unscaled time follows frames at full speed; real time since start reads the clock itself,
// so it keeps running while no frame runs. Every clock is injectable (Engine::SetClock).
//
//   transform.Translate(velocity * Platform::Time::DeltaTime());
//   Platform::Time::SetTimeScale(0);                  // pause the game
//   auto now = Platform::Time::UtcNowMilliseconds();  // wall time, Unix ms
//
// Main thread only, except RealtimeSinceStartup and UtcNowMilliseconds (any thread).
// Time is a namespace rather than a static class: a class cannot have a member named Time().
#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace Platform {

namespace Time {

// The longest frame the engine simulates: a longer pause (a hitch, the debugger, the app in
// the background) counts as this much, so the game slows down instead of jumping.
inline constexpr double kDefaultMaximumDeltaTime = 1.0 / 3.0;
// The physics step: 50 fixed updates per second of scaled time.
inline constexpr double kDefaultFixedDeltaTime = 0.02;
// The smallest fixed step accepted; smaller positive values are raised to it so that the
// fixed loop always ends.
inline constexpr double kMinimumFixedDeltaTime = 0.0001;

// Scaled seconds at the start of this frame. Inside FixedUpdate: the time of this fixed step.
double Time();
// Scaled seconds of this frame (unscaled delta x time scale). Inside FixedUpdate: the fixed step.
double DeltaTime();
// Seconds of frames at full speed, ignoring the time scale.
double UnscaledTime();
double UnscaledDeltaTime();
// Seconds of the clock since the engine started (or since the clock was installed).
double RealtimeSinceStartup();
// The number of the current frame: 0 before the first Step, 1 during the first.
std::int64_t FrameCount();

double TimeScale();
// Any finite value >= 0; 0 stops scaled time and fixed updates. Others are refused with an error.
void SetTimeScale(double scale);

double FixedDeltaTime();
// Finite values > 0; below kMinimumFixedDeltaTime they are raised to it. 0 (a step scaled by
// a time scale of 0) keeps the last step. Others are refused with an error.
void SetFixedDeltaTime(double seconds);
// Scaled time of the last fixed step.
double FixedTime();

// Frames per second the app loop aims at; -1 (the default) for as fast as the platform goes.
int TargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

double MaximumDeltaTime();
// Finite values > 0; others are refused with an error.
void SetMaximumDeltaTime(double seconds);

// Wall time of the installed clock, milliseconds since the Unix epoch (UTC).
std::int64_t UtcNowMilliseconds();

}  // namespace Time

}  // namespace Platform
