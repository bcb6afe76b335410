/*
 * Checks how StringExtensions turns text into numbers through two entry points that differ in how
 * they report trouble. Parse throws invalid_argument for text that is no number and out_of_range
 * for one that does not fit. TryParse returns false and writes zero for the former, but succeeds
 * with the nearest limit for the latter. Tables of cases cover int and float, and CheckLimits
 * repeats the range checks for every integer width.
 */
#include "core/tools/StringExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using Selvik::Tools::Extensions::StringExtensions;

TEST(StringExtensions, TryParseIntClampsOverflowAndRefusesText) {
  struct Case {
    const char* text;
    bool ok;
    // What the output must hold afterwards, also on refusal. The lowest int is written as
    // -2147483647 - 1 because 2147483648 does not fit an int before the minus is applied.
    int value;
  } cases[] = {
      {"99999999999", true, 2147483647},
      {"-99999999999", true, -2147483647 - 1},
      {"  -99999999999", true, -2147483647 - 1},  // the sign counts after white space
      {"abc", false, 0},
      {"42", true, 42},
      {" \t42\n", true, 42},
      {"+7", true, 7},
      {"-0", true, 0},
      {"-2147483648", true, -2147483647 - 1},
      {"007", true, 7},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"1.5", false, 0},
      {"1e3", false, 0},
      {"1,000", false, 0},
      {"--1", false, 0},
      {"+-1", false, 0},
      {"0x10", false, 0},
      {"12a", false, 0},
      {"99999999999a", false, 0},  // too many digits, but no number either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at a value no case expects, so a TryParse that left its output untouched would be
    // noticed.
    int value = 123;
    EXPECT_EQ(StringExtensions::TryParse(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

TEST(StringExtensions, ParseLetsConversionErrorsReachTheCaller) {
  EXPECT_EQ(StringExtensions::Parse<int>(" -15 "), -15);
  try {
    StringExtensions::Parse<int>("abc");
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "\"abc\" is not a valid value for int32");
  }
  // The same text that TryParse clamps to 2147483647 is an error here.
  EXPECT_THROW(StringExtensions::Parse<int>("99999999999"), std::out_of_range);
  EXPECT_THROW(StringExtensions::Parse<std::uint32_t>("-1"), std::out_of_range);
  EXPECT_THROW(StringExtensions::Parse<float>("1e39"), std::out_of_range);
  EXPECT_THROW(StringExtensions::Parse<double>("1,5"), std::invalid_argument);
}

template <typename T>
void CheckLimits(const char* name) {
  SCOPED_TRACE(name);
  using Limits = std::numeric_limits<T>;
  // to_string widens the 8-bit types to int, so this gives "127" rather than a single character.
  const std::string max = std::to_string(Limits::max());
  const std::string min = std::to_string(Limits::lowest());
  EXPECT_EQ(StringExtensions::Parse<T>(max), Limits::max());
  EXPECT_EQ(StringExtensions::Parse<T>(min), Limits::lowest());
  T value{};
  // An extra zero makes the number ten times too large: "1270" for int8 must clamp to 127.
  EXPECT_TRUE(StringExtensions::TryParse(max + "0", value));
  EXPECT_EQ(value, Limits::max());
  // For int8 this reads "-9127", far below -128; for unsigned types any such negative number
  // clamps to 0.
  EXPECT_TRUE(StringExtensions::TryParse("-9" + max, value));
  EXPECT_EQ(value, Limits::lowest());
  EXPECT_THROW(StringExtensions::Parse<T>(max + "0"), std::out_of_range);
}

TEST(StringExtensions, EveryIntegerWidthReadsItsWholeRange) {
  CheckLimits<std::int8_t>("int8");
  CheckLimits<std::uint8_t>("uint8");
  CheckLimits<std::int16_t>("int16");
  CheckLimits<std::uint16_t>("uint16");
  CheckLimits<std::int32_t>("int32");
  CheckLimits<std::uint32_t>("uint32");
  CheckLimits<std::int64_t>("int64");
  CheckLimits<std::uint64_t>("uint64");
  std::uint8_t unsignedValue = 5;
  EXPECT_TRUE(StringExtensions::TryParse("-1", unsignedValue)) << "below an unsigned range: its lowest, 0";
  EXPECT_EQ(unsignedValue, 0);
  // Minus zero is still zero, so the sign alone does not put it below an unsigned range.
  EXPECT_EQ(StringExtensions::Parse<std::uint64_t>("-0"), 0u);
}

TEST(StringExtensions, FloatingPointUsesTheInvariantForm) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* text;
    bool ok;
    float value;
  } cases[] = {
      {"1.5", true, 1.5f},
      {"-2.5e3", true, -2500.f},
      {"2E+3", true, 2000.f},
      {".5", true, 0.5f},
      {"+5.", true, 5.f},
      {" 3.25 ", true, 3.25f},
      {"Infinity", true, inf},
      {"-infinity", true, -inf},
      {"1e39", true, std::numeric_limits<float>::max()},
      {"-1e39", true, std::numeric_limits<float>::lowest()},
      {"1e-50", true, 0.f},  // too small: zero, not the largest value
      {"0.0000000000000000000000000000000000000000000000000001", true, 0.f},
      {"1,5", false, 0.f},
      {"1.5f", false, 0.f},
      {"1e", false, 0.f},
      {"0x1p3", false, 0.f},
      {"--1", false, 0.f},
      {"", false, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float value = 7.f;
    EXPECT_EQ(StringExtensions::TryParse(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
  double d = 0;
  EXPECT_TRUE(StringExtensions::TryParse("nan", d));
  // NaN is unequal even to itself, so it cannot sit in the table above, which compares with
  // EXPECT_EQ.
  EXPECT_TRUE(std::isnan(d));
  EXPECT_TRUE(StringExtensions::TryParse("1e39", d));
  EXPECT_EQ(d, 1e39) << "within double's range";
  EXPECT_TRUE(StringExtensions::TryParse("-1e400", d));
  EXPECT_EQ(d, std::numeric_limits<double>::lowest());
  // Negative zero compares equal to zero; only signbit can tell them apart.
  EXPECT_TRUE(std::signbit(StringExtensions::Parse<double>("-1e-400"))) << "underflow keeps the sign";
}

TEST(StringExtensions, TextReadsAsItself) {
  EXPECT_EQ(StringExtensions::Parse<std::string>(" as is "), " as is ");
  std::string value = "old";
  // Empty text is a valid string, although the numeric types refuse it, and it must replace the
  // old value.
  EXPECT_TRUE(StringExtensions::TryParse("", value));
  EXPECT_EQ(value, "");
}

}  // namespace
