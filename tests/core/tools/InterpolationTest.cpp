/*
 * Checks the easing curves against fixed numbers, first by raw progress and then through the timed
 * forms that divide a time by a duration. One table holds a row for each curve, and a single loop
 * runs the rows through the lookup by type. The later tests cover what a table of five points
 * can't show: where the bounce touches 1, progress outside 0 to 1, clamping in Lerp, and durations
 * that can't be divided by.
 */
#include "core/tools/Interpolation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

using Selvik::Tools::Extensions::Interpolation;
using Selvik::Tools::Extensions::InterpolationParam;
using Type = Interpolation::Type;

// All five values are exact in binary floating point, so a mismatch comes from the curve and not
// from rounding of its input.
constexpr std::array<float, 5> kProgress = {0, 0.25f, 0.5f, 0.75f, 1};

// Each curve at 0, 0.25, 0.5, 0.75 and 1, worked out from its formula in double precision
// (to six digits).
struct CurveCase {
  const char* name;
  Type type;
  std::array<double, 5> expected;
};

// Equal rows are intended: Smooth repeats Cos, and SinOut repeats Sin. SwingIn runs from 1 down to
// 0 and is 1 minus SwingOut, for example 1 - 0.859375 = 0.140625 at 0.25.
constexpr CurveCase kCurves[] = {
    {"Lin", Type::Lin, {0, 0.25, 0.5, 0.75, 1}},
    {"Sin", Type::Sin, {0, 0.382683, 0.707107, 0.92388, 1}},
    {"Cos", Type::Cos, {0, 0.0761205, 0.292893, 0.617317, 1}},
    {"Exp", Type::Exp, {0, 0.0625, 0.25, 0.5625, 1}},
    {"Smooth", Type::Smooth, {0, 0.0761205, 0.292893, 0.617317, 1}},
    {"Smoother", Type::Smoother, {0, 0.103516, 0.5, 0.896484, 1}},
    {"Boing", Type::Boing, {0, 0.663337, 1.05102, 0.986345, 1}},
    {"Circle", Type::Circle, {0, 0.0669873, 0.5, 0.933013, 1}},
    {"Swing", Type::Swing, {0, -0.125, 0.5, 1.125, 1}},
    {"SwingIn", Type::SwingIn, {1, 0.140625, -0.125, -0.078125, 0}},
    {"SwingOut", Type::SwingOut, {0, 0.859375, 1.125, 1.078125, 1}},
    {"BounceOut", Type::BounceOut, {0, 0.812872, 0.970311, 0.976533, 1}},
    {"CircleOut", Type::CircleOut, {0, 0.661438, 0.866025, 0.968246, 1}},
    {"Exp10Out", Type::Exp10Out, {0, 0.824028, 0.969697, 0.995448, 1}},
    {"Swing4Out", Type::Swing4Out, {0, 1.140625, 1.375, 1.171875, 1}},
    {"SinOut", Type::SinOut, {0, 0.382683, 0.707107, 0.92388, 1}},
    {"Swing8Out", Type::Swing8Out, {0, 1.703125, 1.875, 1.359375, 1}},
    {"Swing6Out", Type::Swing6Out, {0, 1.421875, 1.625, 1.265625, 1}},
};

TEST(Interpolation, EveryTypeFollowsItsCurve) {
  // Ties the table to the registered curves by number, so a curve added without a row here fails
  // the test.
  EXPECT_EQ(Interpolation::Interpolations().size(), std::size(kCurves));
  for (const CurveCase& curve : kCurves) {
    for (std::size_t i = 0; i < kProgress.size(); ++i) {
      SCOPED_TRACE(std::string(curve.name) + " at " + std::to_string(kProgress[i]));
      EXPECT_NEAR(Interpolation::Interpolate(curve.type, kProgress[i]), curve.expected[i], 1e-5);
    }
  }
}

// The first two arches meet at 0.17 with value 1, and the second dips to 0.74 at its middle, 0.34.
// The table's steps of 0.25 miss these joins, where a wrong branch limit would show.
TEST(Interpolation, BounceOutLandsAndBouncesOnItsArches) {
  const std::pair<float, float> points[] = {{0, 0}, {0.17f, 1}, {0.34f, 0.74f}, {0.86f, 1}, {0.9f, 1}, {1, 1}};
  for (const auto& [t, expected] : points) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(Interpolation::BounceOut(t), expected, 1e-5);
  }
}

TEST(Interpolation, CurvesAreNotClampedAndUnknownTypesPassTheProgressThrough) {
  EXPECT_FLOAT_EQ(Interpolation::Interpolate(Type::Lin, 1.5f), 1.5f);
  // Exp squares its input, so -2 gives 4 and the sign is lost.
  EXPECT_FLOAT_EQ(Interpolation::Interpolate(Type::Exp, -2), 4);
  EXPECT_FLOAT_EQ(Interpolation::Interpolate(static_cast<Type>(42), 0.3f), 0.3f);
  // A larger rate overshoots more.
  EXPECT_GT(Interpolation::SwingOut(0.5f, 8), Interpolation::SwingOut(0.5f, 2));
}

TEST(Interpolation, TimedFormsScaleByTheDurationAndLerpClamps) {
  const InterpolationParam linear{1, Type::Lin};
  EXPECT_FLOAT_EQ(Interpolation::Interpolate(linear, 1.5f), 1.5f);
  EXPECT_FLOAT_EQ(Interpolation::Lerp(1.5f, 10, 20, linear), 20);
  // Time 1 of 2 is progress 0.5, which squares to 0.25, and 10 + 0.25 * (20 - 10) = 12.5.
  const InterpolationParam square{2, Type::Exp};
  EXPECT_FLOAT_EQ(Interpolation::Interpolate(square, 1), 0.25f);
  EXPECT_FLOAT_EQ(Interpolation::Lerp(1, 10, 20, square), 12.5f);
  // The swing's overshoot past 1 does not move the value past `to`.
  EXPECT_FLOAT_EQ(Interpolation::Lerp(0.5f, 0, 10, InterpolationParam{1, Type::SwingOut}), 10);

  const InterpolationParam defaults;
  EXPECT_FLOAT_EQ(defaults.Duration, 0.1f);
  EXPECT_EQ(defaults.Type, Type::Exp);
}

// Dividing by such a duration would give infinity, NaN or a negative progress. NaN is listed on
// its own because it fails every ordered comparison, so a test for "zero or less" alone would let
// it through.
TEST(Interpolation, AMotionWithoutDurationIsAtItsEndAtOnce) {
  for (float duration : {0.f, -1.f, NAN}) {
    for (Type type : {Type::Lin, Type::Exp, Type::Smoother, Type::BounceOut, Type::Circle}) {
      SCOPED_TRACE(std::to_string(duration) + " s, type " + std::to_string(static_cast<int>(type)));
      const InterpolationParam param{duration, type};
      EXPECT_FLOAT_EQ(Interpolation::Interpolate(param, 0), Interpolation::Interpolate(type, 1));
      EXPECT_FLOAT_EQ(Interpolation::Lerp(0, 3, 7, param), 7);
      EXPECT_FLOAT_EQ(Interpolation::Lerp(0.5f, 3, 7, param), 7);
    }
  }
}

}  // namespace
