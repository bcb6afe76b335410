/*
 * Checks the seeded number source: equal seeds repeat one stream, integer draws leave out the
 * upper end, float draws may touch it, and the shared source can be reseeded.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Random, SameSeedDealsTheSameStream) {
  Platform::RandomSource a(7), b(7), c(8);
  std::vector<int> first, second, other;
  for (int i = 0; i < 50; ++i) {
    first.push_back(a.Range(0, 1000));
    second.push_back(b.Range(0, 1000));
    other.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
}

TEST(Random, IntegerRangeExcludesTheUpperEndAndCoversTheRest) {
  Platform::RandomSource source(1);
  std::vector<int> seen(5, 0);
  for (int i = 0; i < 5000; ++i) {
    int v = source.Range(10, 15);
    ASSERT_GE(v, 10);
    ASSERT_LT(v, 15);
    ++seen[v - 10];
  }
  // 5000 draws over five values average 1000 each, so 800 leaves wide room for chance yet catches
  // a skewed range.
  for (int count : seen) EXPECT_GT(count, 800);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(source.Range(3, 3), 3);
  EXPECT_EQ(source.Range(3, -2), 3);
  // The width here is 4294967295, too large for a 32-bit int, so it has to be computed in a wider
  // type.
  int wide = source.Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
  Platform::RandomSource source(2);
  for (int i = 0; i < 5000; ++i) {
    float v = source.Range(-1.f, 1.f);
    ASSERT_GE(v, -1.f);
    ASSERT_LE(v, 1.f);
  }
  EXPECT_EQ(source.Range(2.f, 2.f), 2.f);
}

TEST(Random, SharedSourceIsReseedable) {
  Platform::Random::Seed(99);
  int a = Platform::Random::Range(0, 1 << 30);
  Platform::Random::Seed(99);
  EXPECT_EQ(Platform::Random::Range(0, 1 << 30), a);
  EXPECT_EQ(Platform::Random::CurrentSeed(), 99u);
}

}  // namespace
