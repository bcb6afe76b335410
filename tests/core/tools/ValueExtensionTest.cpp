#include "core/tools/ValueExtension.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>

#include "platform/Random.h"

using namespace Selvik::Tools::Extensions;
using Platform::Rect;
using Platform::Vector2;

namespace {
void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5);
  EXPECT_NEAR(actual.y, expected.y, 1e-5);
}
}  // namespace

TEST(ValueExtension, ClosestPowerOfTwoIsTheSmallestNotBelow) {
  struct Case {
    int i, expected;
  };
  for (Case c : {Case{INT_MIN, 1}, Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{5, 8}, Case{8, 8},
                 Case{1000, 1024}, Case{1 << 30, 1 << 30}, Case{INT_MAX, 1 << 30}}) {
    SCOPED_TRACE(c.i);
    EXPECT_EQ(ValueExtension::GetClosestPowerOf2(c.i), c.expected);
  }
}

TEST(ValueExtension, AnglesBecomeUnitVectors) {
  ExpectNear(ValueExtension::DegreeToVector2(0), {1, 0});
  ExpectNear(ValueExtension::DegreeToVector2(90), {0, 1});
  ExpectNear(ValueExtension::RadianToVector2(3.14159265f), {-1, 0});
}

TEST(ValueExtension, RotateTurnsCounterClockwise) {
  ExpectNear(ValueExtension::Rotate({1, 0}, 90), {0, 1});
  ExpectNear(ValueExtension::Rotate({0, 2}, -90), {2, 0});
}

TEST(ValueExtension, AlmostEqualIsStrictlyWithinEpsilon) {
  EXPECT_TRUE(ValueExtension::AlmostEqual(1.0f, 1.05f, 0.1f));
  EXPECT_FALSE(ValueExtension::AlmostEqual(1.0f, 1.5f, 0.5f));
}

TEST(ValueExtension, RandomVectorStaysInTheRangesWhateverTheirSign) {
  Platform::Random::Seed(3);
  for (int i = 0; i < 200; ++i) {
    Vector2 v = ValueExtension::Random({100, 100}, -2, 0.5f);
    ASSERT_LE(std::fabs(v.x), 2);
    ASSERT_LE(std::fabs(v.y), 0.5f);
    Vector2 w = ValueExtension::Random({}, 1);
    ASSERT_LE(std::fabs(w.x), 1);
    ASSERT_LE(std::fabs(w.y), 1);
  }
}

TEST(ValueExtension, RectanglesScaleAboutTheirCentreAndPad) {
  EXPECT_EQ(ValueExtension::Rescaled({0, 0, 100, 50}, 0.5f), (Rect{25, 12.5f, 50, 25}));
  EXPECT_EQ(ValueExtension::Rescaled({10, 10, 20, 20}, 2), (Rect{0, 0, 40, 40}));
  EXPECT_EQ(ValueExtension::WithPadding({10, 10, 20, 20}, 5), (Rect{5, 5, 30, 30}));
  EXPECT_EQ(ValueExtension::WithPadding({10, 10, 20, 20}, -5), (Rect{15, 15, 10, 10}));
  EXPECT_EQ(ValueExtension::centeredPivot, (Vector2{0.5f, 0.5f}));
}

TEST(ValueExtension, HexTextBecomesBytes) {
  EXPECT_EQ(ValueExtension::ToByteArray("01-FF"), (std::vector<std::uint8_t>{1, 255}));
  EXPECT_EQ(ValueExtension::ToByteArray("0A-ff-10-0x7"), (std::vector<std::uint8_t>{10, 255, 16, 7}));
  EXPECT_TRUE(ValueExtension::ToByteArray("").empty());
}

TEST(ValueExtension, HexTextThatIsNoByteThrows) {
  for (const char* bad : {"0G", "01--02", "-01", "01-", " 01", "+1", "0x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ValueExtension::ToByteArray(bad), std::invalid_argument);
  }
  EXPECT_THROW(ValueExtension::ToByteArray("01-100"), std::out_of_range);
  EXPECT_THROW(ValueExtension::ToByteArray("FFFFFFFFFFFFFFFFFF"), std::out_of_range);
}
