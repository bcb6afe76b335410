/*
 * Checks each easing curve against a table of expected values at five points. Interpolate picks
 * the curve from an enum value; further tests compare it with the named functions and pass it
 * values outside the enum or the 0 to 1 range.
 */
#include "core/tools/Easings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Selvik::Tools::Extensions::Easings;
using F = Easings::EasingFunctions;

// Quarter steps are exact in binary floating point, so the inputs add no rounding of their own.
constexpr std::array<float, 5> kProgress = {0, 0.25f, 0.5f, 0.75f, 1};

// Each curve at 0, 0.25, 0.5 (the in-out curves switch halves there), 0.75 and 1, worked out
// from its formula in double precision.
struct CurveCase {
  F function;
  std::array<double, 5> expected;
};

// For example, at 0.25 CubicEaseIn gives 0.25^3 = 0.015625 and CubicEaseOut gives 1 - 0.75^3 =
// 0.578125. An ease-out row is its ease-in row mirrored: BounceEaseIn at 0.5 is 1 - 0.71875 =
// 0.28125. Elastic and back curves leave the 0 to 1 range on purpose.
constexpr CurveCase kCurves[] = {
    {F::Linear, {0, 0.25, 0.5, 0.75, 1}},
    {F::QuadraticEaseIn, {0, 0.0625, 0.25, 0.5625, 1}},
    {F::QuadraticEaseOut, {0, 0.4375, 0.75, 0.9375, 1}},
    {F::QuadraticEaseInOut, {0, 0.125, 0.5, 0.875, 1}},
    {F::CubicEaseIn, {0, 0.015625, 0.125, 0.421875, 1}},
    {F::CubicEaseOut, {0, 0.578125, 0.875, 0.984375, 1}},
    {F::CubicEaseInOut, {0, 0.0625, 0.5, 0.9375, 1}},
    {F::QuarticEaseIn, {0, 0.00390625, 0.0625, 0.316406, 1}},
    {F::QuarticEaseOut, {0, 0.683594, 0.9375, 0.996094, 1}},
    {F::QuarticEaseInOut, {0, 0.03125, 0.5, 0.96875, 1}},
    {F::QuinticEaseIn, {0, 0.000976562, 0.03125, 0.237305, 1}},
    {F::QuinticEaseOut, {0, 0.762695, 0.96875, 0.999023, 1}},
    {F::QuinticEaseInOut, {0, 0.015625, 0.5, 0.984375, 1}},
    {F::SineEaseIn, {0, 0.0761205, 0.292893, 0.617317, 1}},
    {F::SineEaseOut, {0, 0.382683, 0.707107, 0.92388, 1}},
    {F::SineEaseInOut, {0, 0.146447, 0.5, 0.853553, 1}},
    {F::CircularEaseIn, {0, 0.0317542, 0.133975, 0.338562, 1}},
    {F::CircularEaseOut, {0, 0.661438, 0.866025, 0.968246, 1}},
    {F::CircularEaseInOut, {0, 0.0669873, 0.5, 0.933013, 1}},
    {F::ExponentialEaseIn, {0, 0.00552427, 0.03125, 0.176777, 1}},
    {F::ExponentialEaseOut, {0, 0.823223, 0.96875, 0.994476, 1}},
    {F::ExponentialEaseInOut, {0, 0.015625, 0.5, 0.984375, 1}},
    {F::ElasticEaseIn, {0, -0.00510376, -0.0220971, 0.0676495, 1}},
    {F::ElasticEaseOut, {0, 0.93235, 1.0221, 1.0051, 1}},
    {F::ElasticEaseInOut, {0, -0.0110485, 0.5, 1.01105, 1}},
    {F::BackEaseIn, {0, -0.161152, -0.375, -0.108455, 1}},
    {F::BackEaseOut, {0, 1.10846, 1.375, 1.16115, 1}},
    {F::BackEaseInOut, {0, -0.1875, 0.5, 1.1875, 1}},
    {F::BounceEaseIn, {0, 0.0411357, 0.28125, 0.527344, 1}},
    {F::BounceEaseOut, {0, 0.472656, 0.71875, 0.958864, 1}},
    {F::BounceEaseInOut, {0, 0.140625, 0.5, 0.859375, 1}},
};

TEST(Easings, EveryFunctionFollowsItsCurve) {
  // Stops the build when a row is added or lost without updating the count.
  static_assert(std::size(kCurves) == 31);
  for (const CurveCase& curve : kCurves) {
    for (std::size_t i = 0; i < kProgress.size(); ++i) {
      SCOPED_TRACE("function " + std::to_string(static_cast<int>(curve.function)) + " at " +
                   std::to_string(kProgress[i]));
      // The tolerance allows for float arithmetic and the six digits of the table. It is still
      // tight enough to require exact ends: plain 2^(10(t-1)) would start the exponential curve at
      // about 0.00098, not 0.
      EXPECT_NEAR(Easings::Interpolate(kProgress[i], curve.function), curve.expected[i], 2e-5);
    }
  }
}

TEST(Easings, TheNamedCurvesAreTheSelectedOnes) {
  EXPECT_FLOAT_EQ(Easings::BounceEaseOut(0.5f), 0.71875f);
  // The second arch bottoms out at 0.7.
  EXPECT_NEAR(Easings::BounceEaseOut(6 / 11.f), 0.7f, 1e-5);
  EXPECT_FLOAT_EQ(Easings::QuinticEaseInOut(0.3f), Easings::Interpolate(0.3f, F::QuinticEaseInOut));
  EXPECT_FLOAT_EQ(Easings::PI, 3.1415927f);
  EXPECT_FLOAT_EQ(Easings::HALFPI, 1.5707964f);
}

TEST(Easings, ValuesThatNameNoCurvePassTheProgressThrough) {
  // An unknown enum value behaves like Linear and does not throw.
  EXPECT_FLOAT_EQ(Easings::Interpolate(0.3f, static_cast<F>(99)), 0.3f);
  EXPECT_FLOAT_EQ(Easings::Interpolate(0.3f, static_cast<F>(-1)), 0.3f);
  // Progress is not clamped, so callers that overshoot 1 get the overshoot back.
  EXPECT_FLOAT_EQ(Easings::Interpolate(1.7f, F::Linear), 1.7f);
}

}  // namespace
