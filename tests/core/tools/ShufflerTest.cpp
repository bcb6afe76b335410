/*
 * Checks how Shuffler deals its items in cycles: a pool is filled from the set of items, drawn
 * down in random order and, once empty, refilled without the item dealt last. DealCycle plays one
 * such cycle and AsSet strips its order, so the tests compare contents rather than one particular
 * sequence. Most tests pass in a seeded RandomSource, which makes a failure repeatable; two seed
 * the shared Platform::Random instead, to cover shufflers that get no generator of their own.
 */
#include "core/tools/Shuffler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Selvik::Tools::Extensions::Shuffler;

// Checked at compile time: if the iterators stop meeting the range requirements, the build breaks
// before a test can run.
static_assert(std::ranges::input_range<Shuffler<int>>);

// Deals one whole cycle: until the pool runs out.
std::vector<std::string> DealCycle(Shuffler<std::string>& shuffler) {
  // The first deal comes before the loop because the pool is empty between cycles and only GetNext
  // refills it; testing IsPoolEmpty first would end the cycle with nothing dealt.
  std::vector<std::string> cycle{shuffler.GetNext()};
  while (!shuffler.IsPoolEmpty()) cycle.push_back(shuffler.GetNext());
  return cycle;
}

// Duplicates vanish here as well as the order, so a caller that cares about repeats must check the
// size too.
std::set<std::string> AsSet(const std::vector<std::string>& items) { return {items.begin(), items.end()}; }

TEST(Shuffler, LastItemOfACycleSitsOutTheWholeNextCycle) {
  const std::set<std::string> all{"A", "B", "C"};
  // With a single seed, the held-back item could stay away by luck; eight seeds with six rounds
  // each make that very unlikely.
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    Platform::RandomSource source(seed);
    Shuffler<std::string> shuffler({"A", "B", "C"}, &source);

    std::vector<std::string> cycle = DealCycle(shuffler);
    ASSERT_EQ(AsSet(cycle), all) << "the first cycle deals every item once";
    for (int round = 0; round < 6; ++round) {
      std::set<std::string> expected = all;
      // Must run before cycle is overwritten. If the cycle was A, C, B, the next one may hold only
      // A and C, and B can return in the round after.
      expected.erase(cycle.back());
      cycle = DealCycle(shuffler);
      EXPECT_EQ(cycle.size(), 2u);
      EXPECT_EQ(AsSet(cycle), expected);
    }
  }
}

TEST(Shuffler, NeverDealsTheSameItemTwiceInARow) {
  Platform::RandomSource source(11);
  Shuffler<int> shuffler({1, 2, 3, 4, 5}, &source);
  int previous = shuffler.GetNext();
  // The 501 deals make one cycle of five and 124 cycles of four, so the risky step from one cycle
  // to the next is crossed 124 times.
  for (int i = 0; i < 500; ++i) {
    const int next = shuffler.GetNext();
    ASSERT_NE(next, previous) << "at deal " << i;
    previous = next;
  }
}

// After the first cycle each refill holds a single item, the one not dealt last, so chance has no
// say beyond the opening deal.
TEST(Shuffler, TwoItemsAlternateStrictly) {
  Platform::RandomSource source(3);
  Shuffler<std::string> shuffler({"A", "B"}, &source);
  std::string previous = shuffler.GetNext();
  for (int i = 0; i < 20; ++i) {
    const std::string next = shuffler.GetNext();
    EXPECT_NE(next, previous);
    previous = next;
  }
}

TEST(Shuffler, OneItemIsDealtEveryTime) {
  // Holding back the last item would leave nothing to deal here, so a set of one must be exempt
  // from that rule.
  Shuffler<std::string> shuffler({"A"});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shuffler.GetNext(), "A");
}

TEST(Shuffler, EmptySetRaisesAnArgumentError) {
  Shuffler<int> shuffler;
  try {
    shuffler.GetNext();
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "List of elements is empty !");
  }
  // PopRandomElement draws from the pool without filling it, so it throws even though the set has
  // an item.
  EXPECT_THROW(Shuffler<int>({1}).PopRandomElement(), std::invalid_argument) << "the pool is not filled yet";
}

TEST(Shuffler, AddWaitsForTheNextRefillWhileAddRangeJoinsOnlyTheCurrentCycle) {
  Platform::RandomSource source(9);
  Shuffler<std::string> shuffler({"A", "B", "C"}, &source);
  const std::string first = shuffler.GetNext();
  shuffler.Add("D");
  shuffler.AddRange(std::vector<std::string>{"X"});
  // The first deal left two of three items in the pool and X makes three; D is not counted, as it
  // went into the set alone.
  EXPECT_EQ(shuffler.PoolCount(), 3);

  std::vector<std::string> rest{first};
  while (!shuffler.IsPoolEmpty()) rest.push_back(shuffler.GetNext());
  EXPECT_EQ(AsSet(rest), (std::set<std::string>{"A", "B", "C", "X"}));

  // The refill holds the set (now with D) less the last item dealt; X is gone.
  std::vector<std::string> next = DealCycle(shuffler);
  std::set<std::string> expected{"A", "B", "C", "D"};
  // Should X be the last item dealt, erase finds nothing and all four items of the set are
  // expected.
  expected.erase(rest.back());
  EXPECT_EQ(AsSet(next), expected);
  EXPECT_EQ(shuffler.GetAllPossibleValues().size(), 4u);
}

TEST(Shuffler, EnumerationDealsTheRestOfTheCycleAndStops) {
  Platform::RandomSource source(5);
  Shuffler<std::string> shuffler({"A", "B", "C"}, &source);
  std::vector<std::string> dealt;
  for (const std::string& item : shuffler) dealt.push_back(item);
  EXPECT_EQ(AsSet(dealt), (std::set<std::string>{"A", "B", "C"}));
  EXPECT_EQ(dealt.size(), 3u);
  EXPECT_TRUE(shuffler.IsPoolEmpty());

  // A new enumeration refills (less the last item) and again stops at the end of the cycle.
  std::vector<std::string> again;
  for (const std::string& item : shuffler) again.push_back(item);
  EXPECT_EQ(again.size(), 2u);
  EXPECT_EQ(std::count(again.begin(), again.end(), dealt.back()), 0);

  Shuffler<int> empty;
  // Enumerating an empty set simply ends at once, whereas GetNext throws for it.
  EXPECT_TRUE(empty.begin() == empty.end());
}

std::vector<int> DealWithSharedSeed(std::uint64_t seed) {
  // Seeding comes before construction, so that whatever the shuffler draws from the shared
  // generator follows from this seed.
  Platform::Random::Seed(seed);
  Shuffler<int> shuffler({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  std::vector<int> dealt;
  for (int i = 0; i < 30; ++i) dealt.push_back(shuffler.GetNext());
  return dealt;
}

TEST(Shuffler, SameRunSeedDealsTheSameCards) {
  EXPECT_EQ(DealWithSharedSeed(42), DealWithSharedSeed(42));
  EXPECT_NE(DealWithSharedSeed(42), DealWithSharedSeed(43));
}

TEST(Shuffler, ShufflersMadeBackToBackDealDifferentOrders) {
  // Generators seeded from the clock per shuffler would deal these alike within one tick.
  Platform::Random::Seed(7);
  std::vector<int> items(20);
  for (int i = 0; i < 20; ++i) items[i] = i;
  Shuffler<int> first(items), second(items);
  std::vector<int> a, b;
  for (int i = 0; i < 20; ++i) {
    a.push_back(first.GetNext());
    b.push_back(second.GetNext());
  }
  EXPECT_NE(a, b);
}

TEST(Shuffler, GivenGeneratorDecidesTheDeal) {
  // Each shuffler needs its own source with the same seed; a shared one would advance with every
  // deal and the three sequences would drift apart.
  Platform::RandomSource one(100), two(100);
  Shuffler<int> viaConstructor({1, 2, 3, 4, 5, 6}, &one);
  Shuffler<int> viaSetRandom({1, 2, 3, 4, 5, 6});
  viaSetRandom.SetRandom(&two);
  viaSetRandom.SetRandom(nullptr);  // leaves the generator as it is
  Shuffler<int> viaCall({1, 2, 3, 4, 5, 6});
  Platform::RandomSource three(100);
  // Twelve deals span cycles of six and five items and open a third, so the refills are compared
  // as well.
  for (int i = 0; i < 12; ++i) {
    const int expected = viaConstructor.GetNext();
    EXPECT_EQ(viaSetRandom.GetNext(), expected);
    EXPECT_EQ(viaCall.GetNext(&three), expected);
  }
}

TEST(Shuffler, EachItemOpensTheFirstCycleAboutEquallyOften) {
  Platform::RandomSource source(21);
  std::vector<int> opened(4, 0);
  for (int i = 0; i < 4000; ++i) {
    // A new shuffler each time means only opening deals are counted, while the shared source moves
    // on between them; 4000 openings over four items average 1000 each.
    Shuffler<int> shuffler({0, 1, 2, 3}, &source);
    ++opened[shuffler.GetNext()];
  }
  for (int count : opened) EXPECT_NEAR(count, 1000, 120);
}

}  // namespace
