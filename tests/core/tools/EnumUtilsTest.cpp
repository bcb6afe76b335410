/*
 * Checks enum helpers that work from a table of values and names, which each enum supplies by
 * specialising EnumTraits. The helpers list the values in order, pick one by wrapped index or at
 * random, test flags, and convert between values and names.
 */
#include "core/tools/EnumUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <vector>

namespace {
enum class Color { Red = 0, Blue = 1, Green = 2 };
enum class Nothing {};
}  // namespace

// Listed out of order on purpose: the values come out sorted.
template <>
struct Selvik::Tools::Extensions::EnumTraits<Color> {
  static constexpr std::array<EnumEntry<Color>, 3> entries{
      {{Color::Green, "Green"}, {Color::Red, "Red"}, {Color::Blue, "Blue"}}};
};
template <>
struct Selvik::Tools::Extensions::EnumTraits<Nothing> {
  // An enum without values is valid, but picking an element from it has to throw.
  static constexpr std::array<EnumEntry<Nothing>, 0> entries{};
};

namespace {

using Selvik::Tools::Extensions::EnumUtils;

TEST(EnumUtils, ValuesComeSortedByValue) {
  const std::vector<Color> sorted{Color::Red, Color::Blue, Color::Green};
  EXPECT_EQ(EnumUtils::GetValues<Color>(), sorted);
  // The argument only tells the compiler which enum is meant; its value does not affect the
  // result.
  EXPECT_EQ(EnumUtils::GetEnumValues(Color::Green), sorted);
  std::vector<Color> list = EnumUtils::GetValuesAsList<Color>();
  list.clear();
  EXPECT_EQ(EnumUtils::GetValues<Color>(), sorted) << "the list is a copy";
  EXPECT_EQ(EnumUtils::GetNames<Color>(), (std::vector<std::string_view>{"Red", "Blue", "Green"}));
}

TEST(EnumUtils, LoopElementWrapsOverTheValues) {
  const Color expected[] = {Color::Red, Color::Blue, Color::Green, Color::Red, Color::Blue};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // The index wraps at the number of values: 3 % 3 = 0 gives Red again and 4 % 3 = 1 gives Blue.
    // Negative indices are not wrapped but throw.
    EXPECT_EQ(EnumUtils::LoopElement<Color>(i), expected[i]);
  }
  EXPECT_THROW(EnumUtils::LoopElement<Color>(-1), std::out_of_range);
  EXPECT_THROW(EnumUtils::LoopElement<Nothing>(0), std::out_of_range);
  EXPECT_THROW(EnumUtils::RandomElement<Nothing>(), std::out_of_range);
}

TEST(EnumUtils, RandomElementDealsEveryValue) {
  Platform::Random::Seed(6);
  std::set<Color> seen;
  for (int i = 0; i < 60; ++i) seen.insert(EnumUtils::RandomElement<Color>());
  // With even odds, 60 draws would miss a given value with a chance of (2/3)^60, about 3 in 10^11,
  // and the seed makes the run repeatable.
  EXPECT_EQ(seen.size(), 3u);
}

TEST(EnumUtils, HasFlagNeedsEveryBitOfTheFlag) {
  struct Case {
    int me, flag;
    bool expected;
  } cases[] = {{0b0110, 0b0100, true}, {0b0110, 0b1100, false}, {0b0110, 0b0110, true},
               {0b0110, 0, true},      {0, 0b0001, false},      {-1, 0x40000000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.me << " " << c.flag);
    // Sharing some bits is not enough: 0110 and 1100 have only 0100 in common, so the result is
    // false. A flag of 0 is contained in everything.
    EXPECT_EQ(EnumUtils::HasFlag(c.me, c.flag), c.expected);
  }
}

TEST(EnumUtils, NamesReadBothWays) {
  EXPECT_EQ(EnumUtils::GetName(Color::Blue), "Blue");
  EXPECT_EQ(EnumUtils::GetName(static_cast<Color>(9)), "");
  EXPECT_EQ(EnumUtils::TryParse<Color>("Green"), Color::Green);
  EXPECT_EQ(EnumUtils::TryParse<Color>("green"), std::nullopt);
  // The second argument turns on matching that ignores case; without it, "green" above finds
  // nothing.
  EXPECT_EQ(EnumUtils::TryParse<Color>("gREEN", true), Color::Green);
  EXPECT_EQ(EnumUtils::TryParse<Color>("Purple", true), std::nullopt);
}

}  // namespace
