/*
 * Checks how a weighted pool picks an item: a dice value is walked through the entries in the
 * order they were added, each covering a stretch as long as its weight. Fixed dice values test
 * that walk directly, and seeded draws test it through the random path. The other tests cover
 * pools and weights that are refused with an exception, and scaling the weights to a sum of one.
 */
#include "core/tools/WeightedRandomizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Selvik::Tools::Extensions::WeightedRandomizer;
using Randomizer = WeightedRandomizer<std::string>;

TEST(WeightedRandomizer, DiceWalksTheEntriesInOrder) {
  // With weights 1 and 3, "first" covers 0 up to but not including 1, and "second" goes on from
  // exactly 1. Values below the range, and NaN, fall to the first entry.
  Randomizer pool(1.0, "first");
  pool.Add(3.0, "second");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double dice;
    const char* expected;
  } cases[] = {
      {0.5, "first"},   {0.0, "first"},   {2.5, "second"},  {1.0, "second"},
      {3.999, "second"},
      {4.0, "second"},   // the whole sum: the last entry takes it, no "unreachable" error
      {100.0, "second"}, {-1.0, "first"}, {nan, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dice);
    EXPECT_EQ(pool.ElementAtDice(c.dice), c.expected);
  }
}

TEST(WeightedRandomizer, EntryOfWeightZeroIsNeverChosen) {
  Randomizer tail(1.0, "one");
  tail.Add(0.0, "zero");
  EXPECT_EQ(tail.ElementAtDice(1.0), "one") << "a dice past the sum lands on the last positive entry";
  Randomizer head(0.0, "zero");
  head.Add(2.0, "two");
  // The zero entry's stretch is empty, so a dice of 0 passes over it even though it stands first.
  EXPECT_EQ(head.ElementAtDice(0.0), "two");
  EXPECT_EQ(head.ElementAtDice(-5.0), "two");

  Platform::RandomSource source(4);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(tail.RandomElement(&source), "one");
}

TEST(WeightedRandomizer, DrawsFollowTheWeights) {
  Randomizer pool(1.0, "rare");
  pool.Add(3.0, "common");
  Platform::RandomSource source(12);
  int rare = 0;
  for (int i = 0; i < 20000; ++i) rare += pool.RandomElement(&source) == "rare";
  // A weight of 1 in 4 gives 5000 of 20000 draws; the standard deviation is about 61, so 300
  // allows nearly five of them.
  EXPECT_NEAR(rare, 5000, 300);
}

TEST(WeightedRandomizer, WeightsThatDoNotAddUpExactlyNeverFailADraw) {
  // Ten entries of 0.1: the float and double sums differ from 1 and from each other.
  WeightedRandomizer<int> pool;
  for (int i = 0; i < 10; ++i) pool.Add(0.1, i);
  EXPECT_FLOAT_EQ(pool.GetWeightsSum(), 1.0f);
  // Adding 0.1 ten times in double gives 0.9999999999999999, exactly this dice, so it can lie at
  // the very end of the sum and the last entry must take it.
  EXPECT_EQ(pool.ElementAtDice(std::nextafter(1.0, 0.0)), 9);
  Platform::Random::Seed(1);
  for (int i = 0; i < 10000; ++i) {
    const double dice = pool.RandomDice();
    ASSERT_GE(dice, 0.0);
    ASSERT_LT(dice, 1.0);
    ASSERT_NO_THROW(pool.RandomElement());
  }
}

TEST(WeightedRandomizer, EmptyOrWeightlessPoolRaisesAPlainError) {
  Randomizer empty;
  try {
    empty.RandomElement();
    FAIL() << "expected an error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Cannot call next on a empty pool !");
  }
  Randomizer weightless(0.0, "a");
  weightless.Add(0.0, "b");
  EXPECT_THROW(weightless.RandomElement(), std::runtime_error);
}

TEST(WeightedRandomizer, NegativeOrNonFiniteWeightsAreRefusedAndNothingIsLost) {
  const double inf = std::numeric_limits<double>::infinity();
  // NaN fails every ordered comparison, so a bare "below zero" test would let it in; -1e-300 would
  // slip past a check with a tolerance.
  for (double weight : {-1.0, -1e-300, inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(weight);
    Randomizer pool(2.0, "kept");
    EXPECT_THROW(pool.Add(weight, "bad"), std::invalid_argument);
    // The good entry stands before the bad one, yet the count stays 1: a range is added whole or
    // not at all.
    EXPECT_THROW(pool.AddRange(std::vector<Randomizer::Entry>{{1.0, "good"}, {weight, "bad"}}),
                 std::invalid_argument);
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_FLOAT_EQ(pool.GetWeightsSum(), 2.0f);
  }
  EXPECT_THROW(Randomizer(-1.0, "bad"), std::invalid_argument);

  Randomizer huge(1e308, "a");
  EXPECT_THROW(huge.Add(1e308, "b"), std::invalid_argument) << "the sum would no longer be finite";
}

TEST(WeightedRandomizer, NormalizeScalesTheWeightsToASumOfOne) {
  Randomizer pool;
  pool.AddRange(std::vector<Randomizer::Entry>{{1.0, "a"}, {3.0, "b"}});
  pool.Normalize();
  std::vector<double> weights;
  std::vector<std::string> items;
  for (const auto& entry : pool) {
    weights.push_back(entry.Weight);
    items.push_back(entry.Item);
  }
  // Compared exactly, since 1/4 and 3/4 have no rounding error in binary.
  EXPECT_EQ(weights, (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
  EXPECT_FLOAT_EQ(pool.GetWeightsSum(), 1.0f);

  Randomizer weightless(0.0, "a");
  weightless.Normalize();
  EXPECT_EQ(weightless.begin()->Weight, 0.0) << "no division by a zero sum";
}

TEST(WeightedRandomizer, SameSeedDrawsTheSameItems) {
  WeightedRandomizer<int> pool;
  for (int i = 0; i < 6; ++i) pool.Add(i + 1.0, i);
  auto draw = [&](std::uint64_t seed) {
    // A new source for each call, so every sequence starts from its seed.
    Platform::RandomSource source(seed);
    std::vector<int> items;
    for (int i = 0; i < 40; ++i) items.push_back(pool.RandomElement(&source));
    return items;
  };
  EXPECT_EQ(draw(8), draw(8));
  EXPECT_NE(draw(8), draw(9));
}

}  // namespace
