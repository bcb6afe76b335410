/*
 * Checks the small numeric helpers of ValueExtension, from powers of two to hex bytes, and then
 * IncrementTo, which counts from one value to another over time. A call to IncrementTo only queues
 * the count; the fixture's Step then advances time and runs a frame, in which each running count
 * reports one value. The first frame reports the start, and the frame that reaches the duration
 * reports the exact target and calls the finishing action once.
 */
#include "core/tools/ValueExtension.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/runtime/ArgumentNullException.h"
#include "platform/Random.h"
#include "tests/core/runtime/RuntimeTest.h"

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
  // The next power above INT_MAX, 2^31, does not fit an int, so the answer stops at 1 << 30; zero
  // and negative input gives 1, the smallest power.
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
  // 1.0, 1.5 and 0.5 are exact in binary, so the difference equals epsilon precisely and tests the
  // excluded edge.
  EXPECT_FALSE(ValueExtension::AlmostEqual(1.0f, 1.5f, 0.5f));
}

TEST(ValueExtension, RandomVectorStaysInTheRangesWhateverTheirSign) {
  Platform::Random::Seed(3);
  for (int i = 0; i < 200; ++i) {
    // The vector of hundreds does not shift the result, which stays around zero, and a negative
    // range works like its absolute value.
    Vector2 v = ValueExtension::Random({100, 100}, -2, 0.5f);
    ASSERT_LE(std::fabs(v.x), 2);
    ASSERT_LE(std::fabs(v.y), 0.5f);
    // A single range applies to both axes.
    Vector2 w = ValueExtension::Random({}, 1);
    ASSERT_LE(std::fabs(w.x), 1);
    ASSERT_LE(std::fabs(w.y), 1);
  }
}

TEST(ValueExtension, RectanglesScaleAboutTheirCentreAndPad) {
  // The centre stays at (50, 25): the new size is 50 by 25, so the corner moves to 50 - 25 = 25
  // and 25 - 12.5 = 12.5.
  EXPECT_EQ(ValueExtension::Rescaled({0, 0, 100, 50}, 0.5f), (Rect{25, 12.5f, 50, 25}));
  EXPECT_EQ(ValueExtension::Rescaled({10, 10, 20, 20}, 2), (Rect{0, 0, 40, 40}));
  EXPECT_EQ(ValueExtension::WithPadding({10, 10, 20, 20}, 5), (Rect{5, 5, 30, 30}));
  // Negative padding shrinks: each edge moves in by 5, so the corner goes to 15 and the size to 20
  // - 10 = 10.
  EXPECT_EQ(ValueExtension::WithPadding({10, 10, 20, 20}, -5), (Rect{15, 15, 10, 10}));
  EXPECT_EQ(ValueExtension::centeredPivot, (Vector2{0.5f, 0.5f}));
}

TEST(ValueExtension, HexTextBecomesBytes) {
  EXPECT_EQ(ValueExtension::ToByteArray("01-FF"), (std::vector<std::uint8_t>{1, 255}));
  // Hyphens separate the bytes; each may be in either case, have a single digit or carry a 0x
  // prefix.
  EXPECT_EQ(ValueExtension::ToByteArray("0A-ff-10-0x7"), (std::vector<std::uint8_t>{10, 255, 16, 7}));
  EXPECT_TRUE(ValueExtension::ToByteArray("").empty());
}

TEST(ValueExtension, HexTextThatIsNoByteThrows) {
  // Empty pieces are refused wherever the stray hyphen stands, and so are blanks, signs and a
  // prefix without digits.
  for (const char* bad : {"0G", "01--02", "-01", "01-", " 01", "+1", "0x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ValueExtension::ToByteArray(bad), std::invalid_argument);
  }
  EXPECT_THROW(ValueExtension::ToByteArray("01-100"), std::out_of_range);
  // Eighteen digits exceed even 64 bits, and this must still be reported as out of range rather
  // than wrap round.
  EXPECT_THROW(ValueExtension::ToByteArray("FFFFFFFFFFFFFFFFFF"), std::out_of_range);
}

// ---- IncrementTo: counts run on the main-thread executor, one report per frame ----

namespace {

using F = Easings::EasingFunctions;
using IncrementToTest = RuntimeTest;

TEST_F(IncrementToTest, AnIntCountsUpTruncatedAndEndsExactlyAtTheTarget) {
  std::vector<int> values;
  int finished = 0;
  ValueExtension::IncrementTo(0, 100, 1.f, [&](int v) { values.push_back(v); }, [&] { ++finished; });
  EXPECT_TRUE(values.empty());  // starts at the executor's next frame step
  // The count begins in this frame, so it reports 0 however long the frame is; the next one is at
  // 0.399 s, where 39.9 is cut to 39.
  Step(0.1);
  Step(0.399);
  Step(0.1);  // 0.499 s: 49.9
  EXPECT_EQ(values, (std::vector<int>{0, 39, 49}));
  EXPECT_EQ(finished, 0);
  Step(0.6);  // past the end: the target itself, not the curve at 1.099
  // One frame more shows that a finished count neither reports nor finishes again.
  Step(0.1);
  EXPECT_EQ(values, (std::vector<int>{0, 39, 49, 100}));
  EXPECT_EQ(finished, 1);
}

TEST_F(IncrementToTest, TheCountFollowsRealTimeNotTheTimeScale) {
  std::vector<float> values;
  Platform::Time::SetTimeScale(0);
  // The finishing action may be left empty. The easing squares the progress, so half way gives 0.5
  // * 0.5 * 10 = 2.5.
  ValueExtension::IncrementTo(0.f, 10.f, 1.f, [&](float v) { values.push_back(v); }, {}, F::QuadraticEaseIn);
  Step(0.25);
  Step(0.5);  // 0.5 s of real time while scaled time stands still
  ASSERT_EQ(values.size(), 2u);
  EXPECT_FLOAT_EQ(values[1], 2.5f);
  // Time without frames (the app in the background) counts: the next frame ends the count.
  clock->Advance(30);
  Step(0.01);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_FLOAT_EQ(values[2], 10);
}

TEST_F(IncrementToTest, ADurationOfZeroOrLessReportsTheTargetAtOnce) {
  for (float duration : {0.f, -2.f, NAN}) {
    SCOPED_TRACE(duration);
    std::vector<int> ints;
    std::vector<float> floats;
    int finished = 0;
    ValueExtension::IncrementTo(5, 80, duration, [&](int v) { ints.push_back(v); }, [&] { ++finished; });
    ValueExtension::IncrementTo(1.f, 2.f, duration, [&](float v) { floats.push_back(v); }, [&] { ++finished; },
                                F::ElasticEaseOut);
    // The first frame must deliver everything; the second would reveal a count that is still
    // running.
    Step();
    Step();
    EXPECT_EQ(ints, std::vector<int>{80});
    EXPECT_EQ(floats, std::vector<float>{2.f});
    EXPECT_EQ(finished, 2);
  }
}

TEST_F(IncrementToTest, VectorsMoveOnEveryAxisAndEndAtTheTarget) {
  std::vector<Platform::Vector3> points;
  std::vector<Vector2> flat;
  int finished = 0;
  const Platform::Vector3 from{1, 1, 1};
  const Platform::Vector3 to{3, 5, -1};
  ValueExtension::IncrementTo(from, to, 1.f, [&](Platform::Vector3 v) { points.push_back(v); }, [&] { ++finished; });
  // At twice the duration this count outlives the other: the frames fall at 0, 0.5, 1.1 and 2.1 s,
  // so it reports four times and the other three.
  ValueExtension::IncrementTo(Vector2{0, 0}, Vector2{0.3f, 0.7f}, 2.f, [&](Vector2 v) { flat.push_back(v); });
  Step();
  Step(0.5);
  Step(0.6);
  Step(1);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0], from);
  EXPECT_NEAR(points[1].y, 3, 1e-5);
  EXPECT_NEAR(points[1].z, 0, 1e-5);
  EXPECT_EQ(points[2], to);
  EXPECT_EQ(finished, 1);
  ASSERT_EQ(flat.size(), 4u);
  // A quarter of the way at 0.5 s of 2 s: 0.3 / 4 = 0.075 and 0.7 / 4 = 0.175.
  ExpectNear(flat[1], {0.075f, 0.175f});
  EXPECT_EQ(flat.back(), (Vector2{0.3f, 0.7f}));
}

TEST_F(IncrementToTest, IntCountsStayInsideTheIntRange) {
  std::vector<int> values;
  // BackEaseOut overshoots the target by over a third at half way.
  ValueExtension::IncrementTo(0, INT_MAX, 1.f, [&](int v) { values.push_back(v); }, {}, F::BackEaseOut);
  ValueExtension::IncrementTo(0, 16777217, 0.f, [&](int v) { values.push_back(v); });  // not a float
  Step();
  Step(0.5);
  Step(1);
  // values[0] is the curve at 0, a hair below 0 in single precision.
  ASSERT_EQ(values.size(), 4u);
  // The second count reports in the same first frame, after the first one. Its target is 2^24 + 1,
  // which a detour through float would round to 16777216.
  EXPECT_EQ(values[1], 16777217);
  // The overshoot lies beyond what an int can hold, and converting such a value unchecked is
  // undefined, so it has to be clamped first.
  EXPECT_EQ(values[2], INT_MAX);
  EXPECT_EQ(values[3], INT_MAX);
}

TEST_F(IncrementToTest, AMissingStepActionIsRefused) {
  // The error comes from the call itself, not from a later frame, so no Step is needed.
  EXPECT_THROW(ValueExtension::IncrementTo(0, 1, 1.f, std::function<void(int)>{}), Selvik::Shell::ArgumentNullException);
  EXPECT_THROW(ValueExtension::IncrementTo(0.f, 1.f, 1.f, std::function<void(float)>{}),
               Selvik::Shell::ArgumentNullException);
}

}  // namespace
