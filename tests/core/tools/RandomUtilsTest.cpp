/*
 * Checks the random yes/no draw at rates on and beyond the ends, and as a frequency, from fixed
 * seeds.
 */
#include "core/tools/RandomUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Selvik::Tools::Class::RandomUtils;

TEST(RandomUtils, RatesAtTheEndsAlwaysOrNeverSucceed) {
  Platform::Random::Seed(10);
  struct Case {
    float rate;
    int expected;
  } cases[] = {{1.f, 1000}, {2.f, 1000}, {-1.f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    int successes = 0;
    for (int i = 0; i < 1000; ++i) successes += RandomUtils::RandomBool(c.rate);
    EXPECT_EQ(successes, c.expected);
  }
}

TEST(RandomUtils, RateIsTheChanceOfSuccess) {
  Platform::Random::Seed(11);
  int successes = 0;
  for (int i = 0; i < 20000; ++i) successes += RandomUtils::RandomBool(0.25f);
  // The expected count is 20000 x 0.25 = 5000 with a standard deviation of about 61, so 300 leaves
  // nearly five deviations of slack.
  EXPECT_NEAR(successes, 5000, 300);
}

}  // namespace
