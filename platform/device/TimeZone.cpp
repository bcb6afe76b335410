#include "platform/TimeZone.h"

#include <atomic>
#include <climits>
#include <ctime>

#include "platform/Time.h"

namespace Platform {
namespace {

// INT_MIN stands for "no override": an offset is never that large (zones lie within ±14 h).
std::atomic<int> g_override{INT_MIN};

}  // namespace

int TimeZone::UtcOffsetSeconds() {
  const int fixed = g_override.load();
  if (fixed != INT_MIN) return fixed;
  const std::time_t now = static_cast<std::time_t>(Time::UtcNowMilliseconds() / 1000);
  std::tm local{};
  // localtime_r (not localtime): safe from any thread.
  if (!localtime_r(&now, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

#ifdef PARVENZA_TEST_HOOKS
void TimeZone::SetUtcOffsetForTests(std::optional<int> seconds) { g_override.store(seconds ? *seconds : INT_MIN); }
#endif

}  // namespace Platform
