/*
 * Checks that the UTC offset follows the system zone until a test offset is set, and again after
 * the reset. ScopedTz switches the zone of the whole process for one scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/TimeZone.h"

namespace {

// Sets TZ for the test and puts the previous value back.
class ScopedTz {
 public:
  explicit ScopedTz(const char* zone) {
    // The text is copied, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) _old = old;
    setenv("TZ", zone, 1);
    // Makes the C library take up the changed TZ.
    tzset();
  }
  ~ScopedTz() {
    if (_old)
      setenv("TZ", _old->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> _old;
};

TEST(TimeZone, ReadsTheSystemZoneUnlessAnOffsetIsSet) {
  struct Case {
    const char* zone;  // POSIX form: the sign is west of UTC
    int offsetSeconds;
  };
  for (const Case& c : {Case{"<+08>-8", 8 * 3600}, Case{"<-03>3", -3 * 3600}, Case{"<+0530>-5:30", 5 * 3600 + 1800},
                        Case{"UTC0", 0}}) {
    SCOPED_TRACE(c.zone);
    // Ends with each pass, so the old zone is back before the next case.
    ScopedTz tz(c.zone);
    EXPECT_EQ(Platform::TimeZone::UtcOffsetSeconds(), c.offsetSeconds);
  }

  ScopedTz tz("<+08>-8");
  Platform::TimeZone::SetUtcOffsetForTests(-3600);
  EXPECT_EQ(Platform::TimeZone::UtcOffsetSeconds(), -3600);
  Platform::TimeZone::ResetForTests();
  EXPECT_EQ(Platform::TimeZone::UtcOffsetSeconds(), 8 * 3600);
}

}  // namespace
