/*
 * Checks the array helpers on standard arrays, vectors, spans and plain C arrays: picking
 * elements, searching, shuffling and turning an array into text. Empty input gives the element
 * type's default value, or -1 from a search. The random helpers are tested with fixed seeds or by
 * comparing the elements regardless of order.
 */
#include "core/tools/ArrayExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

using Selvik::Tools::Extensions::ArrayExtension;

TEST(ArrayExtension, FirstAndLastAreTheDefaultValueForAnEmptyArray) {
  const std::array<std::string, 3> path{"assets", "images", "logo.png"};
  EXPECT_EQ(ArrayExtension::First(path), "assets");
  EXPECT_EQ(ArrayExtension::Last(path), "logo.png");
  EXPECT_EQ(ArrayExtension::Last(std::vector<std::string>{}), "");
  EXPECT_EQ(ArrayExtension::First(std::vector<int>{}), 0);
  // C++ has no arrays of length zero, so a one-element array is viewed through a span of length 0.
  // The default value of a pointer element is null.
  const int* none[1] = {nullptr};
  EXPECT_EQ(ArrayExtension::Last(std::span<const int* const>(none, 0)), nullptr);
}

TEST(ArrayExtension, IndexOfFindsTheFirstEqualElement) {
  const std::vector<std::string> names{"Red", "Gold", "Blue", "Gold"};
  struct Case {
    const char* name;
    int expected;
  } cases[] = {{"Red", 0}, {"Gold", 1}, {"Blue", 2}, {"gold", -1}, {"", -1}};
  // The search respects case and returns the lowest index: "Gold" is at 1 and 3 and gives 1, while
  // "gold" gives -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArrayExtension::IndexOf(names, std::string(c.name)), c.expected);
  }
  EXPECT_EQ(ArrayExtension::IndexOf(std::vector<int>{}, 1), -1);
}

TEST(ArrayExtension, RandomPicksAnElementOrTheDefaultValue) {
  EXPECT_EQ(ArrayExtension::Random(std::vector<int>{}), 0);
  const int values[] = {4, 8, 15};
  // The seed makes the 60 draws repeatable. The loops below check that each value turns up and
  // that nothing else does.
  Platform::Random::Seed(3);
  std::vector<int> seen;
  for (int i = 0; i < 60; ++i) seen.push_back(ArrayExtension::Random(values));
  for (int v : values) EXPECT_NE(std::find(seen.begin(), seen.end(), v), seen.end());
  for (int v : seen) EXPECT_NE(std::find(std::begin(values), std::end(values), v), std::end(values));
}

TEST(ArrayExtension, ShuffleKeepsTheElementsAndShortArraysAsTheyAre) {
  std::array<int, 6> cards{1, 2, 3, 4, 5, 6};
  // Two sources with the same seed make the same draws, so the array and the span must end in the
  // same order.
  Platform::RandomSource a(2), b(2);
  ArrayExtension::Shuffle(cards, &a);
  EXPECT_TRUE(std::is_permutation(cards.begin(), cards.end(), std::array<int, 6>{1, 2, 3, 4, 5, 6}.begin()));
  std::vector<int> again{1, 2, 3, 4, 5, 6};
  ArrayExtension::Shuffle(std::span(again), &b);
  EXPECT_TRUE(std::equal(cards.begin(), cards.end(), again.begin())) << "same seed, same order";

  std::array<int, 1> one{9};
  ArrayExtension::Shuffle(one);
  EXPECT_EQ(one[0], 9);
  std::array<int, 0> none{};
  ArrayExtension::Shuffle(none);

  const std::array<int, 3> fixed{1, 2, 3};
  // The source is const, so the shuffled elements have to come back in a vector of their own.
  const std::vector<int> copy = ArrayExtension::Shuffled(fixed);
  EXPECT_TRUE(std::is_permutation(copy.begin(), copy.end(), fixed.begin()));
}

TEST(ArrayExtension, GetStringAndPrintMatchTheListForm) {
  const std::array<int, 2> values{1, 2};
  EXPECT_EQ(ArrayExtension::GetString(values), "[2]:\n\t1,\n\t2");
  // The cast gives the null pointer an array type; the result is an empty text.
  EXPECT_EQ(ArrayExtension::GetString(static_cast<const std::array<int, 2>*>(nullptr)), "");
  Platform::LogCapture capture;
  ArrayExtension::Print(values);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info, "[2]:\n\t1,\n\t2"));
}

}  // namespace
