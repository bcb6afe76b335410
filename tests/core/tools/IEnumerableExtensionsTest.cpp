/*
 * Exercises the list helpers on ordinary, empty and missing lists. Add leaves its input alone and
 * returns a new sequence, while RemoveFilter and ReplaceFilter change the list they are given.
 * ReplaceFilter removes the accepted elements and then appends one replacement for each, so
 * positions are not kept.
 */
#include "core/tools/IEnumerableExtensions.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Selvik::Tools::Extensions::IEnumerableExtensions;
using Strings = std::vector<std::string>;

TEST(IEnumerableExtensions, RandomIndexAndElementOfNoListOrAnEmptyList) {
  const Strings empty;
  const Strings* none = nullptr;
  EXPECT_EQ(IEnumerableExtensions::GetRandomIndex(empty), 0);
  // A null list gives 0, just like an empty one, so a result of 0 does not prove that an element
  // exists.
  EXPECT_EQ(IEnumerableExtensions::GetRandomIndex(none), 0);
  EXPECT_EQ(IEnumerableExtensions::GetRandomElement(empty), "");
  EXPECT_EQ(IEnumerableExtensions::GetRandomElement(none), "");

  const Strings three{"A", "B", "C"};
  // A fixed seed makes the fifty draws the same in each run.
  Platform::Random::Seed(4);
  for (int i = 0; i < 50; ++i) {
    const int index = IEnumerableExtensions::GetRandomIndex(&three);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 3);
  }
  EXPECT_NE(IEnumerableExtensions::GetRandomElement(three), "");
}

TEST(IEnumerableExtensions, AddReturnsANewSequence) {
  const Strings names{"Ana", "Bo"};
  EXPECT_EQ(IEnumerableExtensions::Add(names, std::string("Cy")), (Strings{"Ana", "Bo", "Cy"}));
  EXPECT_EQ(names, (Strings{"Ana", "Bo"}));
  EXPECT_EQ(IEnumerableExtensions::Add(Strings{}, std::string("x")), (Strings{"x"}));
}

bool IsX(const std::string& s) { return s == "X"; }

TEST(IEnumerableExtensions, RemoveFilterLeavesNoAcceptedElement) {
  struct Case {
    Strings list;
    Strings expected;
  } cases[] = {
      {{"A", "X", "B", "X"}, {"A", "B"}},
      {{"X", "X", "X"}, {}},
      {{"A", "B"}, {"A", "B"}},
      {{}, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.list));
    Strings& result = IEnumerableExtensions::RemoveFilter(c.list, IsX);
    // The very list passed in comes back by reference, which allows chaining without a copy.
    EXPECT_EQ(&result, &c.list);
    EXPECT_EQ(c.list, c.expected);
  }
}

TEST(IEnumerableExtensions, ReplaceFilterMovesReplacementsToTheEnd) {
  struct Case {
    Strings list;
    Strings expected;
  } cases[] = {
      {{"A", "X", "B", "X"}, {"A", "B", "N", "N"}},
      {{"X", "A"}, {"A", "N"}},
      {{"A"}, {"A"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.list));
    EXPECT_EQ(IEnumerableExtensions::ReplaceFilter(c.list, std::string("N"), IsX), c.expected);
  }
}

TEST(IEnumerableExtensions, ReplacementMayBeAnElementOfTheListItself) {
  // The replacement is a reference into the list being shrunk. Its value has to survive the
  // removal: both X go, and two X must be appended after "keep".
  Strings list{"keep", "X", "X"};
  IEnumerableExtensions::ReplaceFilter(list, list[1], [](const std::string& s) { return s == "X"; });
  EXPECT_EQ(list, (Strings{"keep", "X", "X"}));
}

TEST(IEnumerableExtensions, ElementUnequalToItselfIsNeitherRemovedNorReplaced) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The predicate accepts NaN, yet NaN equals nothing, itself included, so a removal that looks
  // the accepted value up by equality cannot find it. The count of replacements follows what was
  // removed, not what was accepted.
  std::vector<double> list{1.0, nan};
  IEnumerableExtensions::ReplaceFilter(list, 0.0, [](double v) { return v != v; });
  ASSERT_EQ(list.size(), 2u) << "nothing removed, so nothing appended";
  IEnumerableExtensions::RemoveFilter(list, [](double v) { return v != v; });
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
