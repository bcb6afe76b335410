// TimeZone: the device's local time zone, as its offset from UTC at the engine clock's current
// wall time (daylight saving included). A desktop reads the system's zone; tests set the
// offset they need.
//
//   int seconds = Platform::TimeZone::UtcOffsetSeconds();   // 28800 at UTC+8, -10800 at UTC-3
//   Platform::TimeZone::SetUtcOffsetForTests(5 * 3600 + 1800);   // a device at UTC+5:30
//
// Main thread for the override; reading is safe from any thread.
#pragma once

#include <optional>

namespace Platform {

class TimeZone {
 public:
  TimeZone() = delete;

  // Local time minus UTC, in seconds, at Time::UtcNowMilliseconds(): the override when set,
  // else the system's zone (TZ and the zone database); 0 when the system cannot tell.
  static int UtcOffsetSeconds();

  // A fixed offset in seconds instead of the system's; nullopt goes back to the system's.
#ifdef PARVENZA_TEST_HOOKS
  static void SetUtcOffsetForTests(std::optional<int> seconds);
  static void ResetForTests() { SetUtcOffsetForTests(std::nullopt); }
#endif
};

}  // namespace Platform
