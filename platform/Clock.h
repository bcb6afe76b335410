// Clock: the source of every time the engine reads, monotonic seconds and UTC wall time.
// The game runs on the SystemClock; tests install a ManualClock and move it by hand.
//
//   auto clock = std::make_shared<Platform::ManualClock>();
//   Platform::Engine::SetClock(clock);
//   clock->Advance(1.5);   // monotonic and UTC time both move 1.5 s
#pragma once

#include <cstdint>
#include <mutex>

namespace Platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds from an arbitrary origin; never goes back.
  virtual double MonotonicSeconds() const = 0;
  // Wall time: milliseconds since 1970-01-01T00:00:00Z.
  virtual std::int64_t UtcMilliseconds() const = 0;
};

// steady_clock and system_clock. Safe from any thread.
class SystemClock final : public Clock {
 public:
  double MonotonicSeconds() const override;
  std::int64_t UtcMilliseconds() const override;
};

// A clock that moves only when told to. Safe from any thread.
class ManualClock final : public Clock {
 public:
  // 2024-01-01T00:00:00Z: a fixed, recognisable date for tests.
  static constexpr std::int64_t kDefaultUtcMilliseconds = 1704067200000;

  explicit ManualClock(std::int64_t utcMilliseconds = kDefaultUtcMilliseconds);

  double MonotonicSeconds() const override;
  std::int64_t UtcMilliseconds() const override;

  // Moves monotonic and UTC time forward; a negative or NaN amount is ignored.
  void Advance(double seconds);
  // Sets the wall time alone (the monotonic time does not move), e.g. to test a changed date.
  void SetUtcMilliseconds(std::int64_t utcMilliseconds);

 private:
  mutable std::mutex _mutex;
  double _monotonic = 0;
  // UTC is kept in seconds beside the millisecond origin so that many small advances
  // do not lose their fractions of a millisecond.
  std::int64_t _utcOrigin;
  double _utcSeconds = 0;
};

}  // namespace Platform
