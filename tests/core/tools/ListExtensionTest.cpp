/*
 * Pins down the list helpers on a three-letter list: element access by any index, copies of a
 * prefix, text output, random picks and shuffling. The access helpers differ in how they treat an
 * index outside the list, and an empty list is an error for all of them. Random tests use fixed
 * seeds, so a result repeats from run to run. They pass either their own source or none, in which
 * case the shared generator is drawn from and has to be seeded first.
 */
#include "core/tools/ListExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

using Selvik::Tools::Extensions::ListExtension;
using Strings = std::vector<std::string>;

const Strings kABC{"A", "B", "C"};

// One full walk takes twice the length, here 6 steps, and both ends appear twice in a row. Index 3
// mirrors to 5 - 3 = 2, giving C again, and index 12 is back at A.
TEST(ListExtension, PingPongRunsUpAndBackRepeatingTheEnds) {
  std::string walked;
  for (int i = 0; i <= 12; ++i) walked += ListExtension::PingPongElement(kABC, i);
  EXPECT_EQ(walked, "ABCCBAABCCBAA");
  EXPECT_EQ(ListExtension::PingPongElement(Strings{"only"}, 7), "only");
}

TEST(ListExtension, IndexedAccessWrapsOrClamps) {
  struct Case {
    int index;
    const char* loop;
    const char* clamp;
  } cases[] = {{0, "A", "A"}, {2, "C", "C"}, {3, "A", "C"}, {7, "B", "C"}, {2147483647, "B", "C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ListExtension::LoopElement(kABC, c.index), c.loop);
    EXPECT_EQ(ListExtension::ClampElement(kABC, c.index), c.clamp);
  }
  // Clamping accepts negative indices and returns the first element, while the looping forms below
  // refuse them.
  EXPECT_EQ(ListExtension::ClampElement(kABC, -5), "A");
}

TEST(ListExtension, EmptyListsAndNegativeIndicesAreIndexErrors) {
  const Strings empty;
  EXPECT_THROW(ListExtension::ClampElement(empty, 0), std::out_of_range);
  EXPECT_THROW(ListExtension::LoopElement(empty, 0), std::out_of_range);
  EXPECT_THROW(ListExtension::PingPongElement(empty, 0), std::out_of_range);
  EXPECT_THROW(ListExtension::RandomElement(empty), std::out_of_range);
  // -3 is a multiple of the length, so its remainder is 0 and would pass for a valid index if the
  // sign weren't checked first. The last value is the smallest int, written as a subtraction
  // because 2147483648 doesn't fit an int.
  for (int index : {-1, -3, -2147483647 - 1}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(ListExtension::LoopElement(kABC, index), std::out_of_range);
    EXPECT_THROW(ListExtension::PingPongElement(kABC, index), std::out_of_range);
  }
}

TEST(ListExtension, IsInRangeAcceptsOnlyValidIndices) {
  for (auto [index, expected] : std::map<int, bool>{{-1, false}, {0, true}, {2, true}, {3, false}}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(ListExtension::IsInRange(kABC, index), expected);
  }
  EXPECT_FALSE(ListExtension::IsInRange(Strings{}, 0));
}

TEST(ListExtension, GetFirstXItemCopiesAtMostTheList) {
  // Counts past the end give the whole list, and zero or negative counts give an empty one,
  // without an exception.
  struct Case {
    int count;
    Strings expected;
  } cases[] = {{5, kABC}, {3, kABC}, {2, {"A", "B"}}, {0, {}}, {-1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(ListExtension::GetFirstXItem(kABC, c.count), c.expected);
  }
}

// The angle brackets show that the text came from ToString and not from the name itself.
struct Named {
  std::string name;
  std::string ToString() const { return "<" + name + ">"; }
};

// Commas separate elements and don't follow the last one. An empty list still prints its header,
// while a null list gives an empty string.
TEST(ListExtension, GetStringListsTheCountAndOneElementPerLine) {
  EXPECT_EQ(ListExtension::GetString(std::vector<int>{}), "[0]:\n");
  EXPECT_EQ(ListExtension::GetString(std::vector<int>{1, 2}), "[2]:\n\t1,\n\t2");
  EXPECT_EQ(ListExtension::GetString(std::vector<float>{0.1f, 2.5f}), "[2]:\n\t0.1,\n\t2.5");
  EXPECT_EQ(ListExtension::GetString(static_cast<const Strings*>(nullptr)), "");

  Named gold{"gold"};
  std::vector<const Named*> objects{&gold, nullptr};
  // A null element keeps its line and its place in the count but prints nothing after the tab.
  EXPECT_EQ(ListExtension::GetString(objects), "[2]:\n\t<gold>,\n\t");
  EXPECT_EQ(ListExtension::GetString(std::vector<std::shared_ptr<Named>>{std::make_shared<Named>(Named{"x"})}),
            "[1]:\n\t<x>");
}

TEST(ListExtension, PrintWritesTheTextToTheLog) {
  Platform::LogCapture capture;
  ListExtension::Print(kABC);
  EXPECT_EQ(capture.Texts(Platform::LogLevel::Info), (Strings{"[3]:\n\tA,\n\tB,\n\tC"}));
}

TEST(ListExtension, RandomElementDrawsFromTheGivenOrTheSharedSource) {
  Platform::RandomSource a(3), b(3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ListExtension::RandomElement(kABC, &a), ListExtension::RandomElement(kABC, &b));

  // Reseeding at the start of every call replays the same 20 draws, which proves that the shared
  // generator is the one in use.
  auto drawShared = [] {
    Platform::Random::Seed(77);
    Strings drawn;
    for (int i = 0; i < 20; ++i) drawn.push_back(ListExtension::RandomElement(kABC));
    return drawn;
  };
  const Strings first = drawShared();
  EXPECT_EQ(first, drawShared());
  // With even odds, 20 draws miss some letter about once in 1100 seeds, so a change to the
  // generator could call for another seed.
  for (const char* letter : {"A", "B", "C"}) EXPECT_NE(std::find(first.begin(), first.end(), letter), first.end());
}

// Three elements have 6 orders, so 6000 shuffles should give about 1000 each. The standard
// deviation is near 29, which puts the tolerance of 120 at about four of them. The source lives
// outside the loop because a fresh one with the same seed would repeat a single order.
TEST(ListExtension, ShuffleReachesEveryOrderAboutEquallyOften) {
  Platform::RandomSource source(17);
  std::map<std::string, int> orders;
  for (int i = 0; i < 6000; ++i) {
    // Shuffle works in place, so each round needs a new copy in the starting order.
    Strings list = kABC;
    ListExtension::Shuffle(list, &source);
    ++orders[list[0] + list[1] + list[2]];
  }
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) {
    SCOPED_TRACE(order);
    EXPECT_NEAR(count, 1000, 120);
  }
}

// Shuffled returns a new list, and the second call needs the original order intact to match the
// first.
TEST(ListExtension, ShuffledLeavesTheListAsItWas) {
  std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
  Platform::RandomSource a(5), b(5);
  const std::vector<int> shuffled = ListExtension::Shuffled(list, &a);
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), list.begin()));
  EXPECT_EQ(shuffled, ListExtension::Shuffled(list, &b)) << "same seed, same order";
}

}  // namespace
