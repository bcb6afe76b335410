// TIME_UNIT: the unit of a cache lifetime or expiry, valued in milliseconds per unit. A lifetime
// or an expiry offset is a count times its unit.
//
//   DataCache::SetInt("BONUS", 7, 2, TIME_UNIT::Minutes);     // valid for 120000 ms
//   DataCache::CacheJSONObject("answer", json, 30, TIME_UNIT::Days);
//   std::int64_t ms = TimeUnitMilliseconds(3, TIME_UNIT::Hours);  // 10800000
#pragma once

#include <cstdint>
#include <limits>

namespace Selvik::Shell {

enum class TIME_UNIT : std::int64_t {
  Milliseconds = 1,
  Seconds = 1000,
  Minutes = 60000,
  Hours = 3600000,
  Days = 86400000,
  Months = 2592000000,  // 30 days
};

// count x unit in milliseconds, saturated at the ends of the 64-bit range: a huge count from a
// caller must not wrap round into a negative (never-expiring) or past lifetime.
constexpr std::int64_t TimeUnitMilliseconds(std::int64_t count, TIME_UNIT unit) {
  std::int64_t result = 0;
  if (__builtin_mul_overflow(count, static_cast<std::int64_t>(unit), &result))
    return (count < 0) == (static_cast<std::int64_t>(unit) < 0) ? std::numeric_limits<std::int64_t>::max()
                                                                 : std::numeric_limits<std::int64_t>::min();
  return result;
}

}  // namespace Selvik::Shell
