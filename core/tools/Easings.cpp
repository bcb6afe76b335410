/*
 * Computes easing curves as closed formulas of one progress value, with no state. Interpolate
 * turns a choice made at run time into a call of the matching function, which can also be called
 * directly. Each ease-out is its ease-in turned half a turn, 1 - in(1 - p), and each in-out
 * squeezes the ease-in into the first half and the ease-out into the second. The two halves must
 * meet at 0.5, or the motion would jump.
 */
#include "core/tools/Easings.h"

#include <cmath>

namespace Selvik::Tools::Extensions {
namespace {

// 13 x pi / 2 in single precision: the elastic curves' frequency.
constexpr float kElasticFrequency = 20.420353f;

float Pow2(float exponent) { return std::pow(2.f, exponent); }

}  // namespace

float Easings::Interpolate(float p, EasingFunctions easingFunction) {
  // There is no default label, so a compiler that checks switches over enumerations can report a
  // curve added without a case.
  switch (easingFunction) {
    case EasingFunctions::QuadraticEaseIn: return QuadraticEaseIn(p);
    case EasingFunctions::QuadraticEaseOut: return QuadraticEaseOut(p);
    case EasingFunctions::QuadraticEaseInOut: return QuadraticEaseInOut(p);
    case EasingFunctions::CubicEaseIn: return CubicEaseIn(p);
    case EasingFunctions::CubicEaseOut: return CubicEaseOut(p);
    case EasingFunctions::CubicEaseInOut: return CubicEaseInOut(p);
    case EasingFunctions::QuarticEaseIn: return QuarticEaseIn(p);
    case EasingFunctions::QuarticEaseOut: return QuarticEaseOut(p);
    case EasingFunctions::QuarticEaseInOut: return QuarticEaseInOut(p);
    case EasingFunctions::QuinticEaseIn: return QuinticEaseIn(p);
    case EasingFunctions::QuinticEaseOut: return QuinticEaseOut(p);
    case EasingFunctions::QuinticEaseInOut: return QuinticEaseInOut(p);
    case EasingFunctions::SineEaseIn: return SineEaseIn(p);
    case EasingFunctions::SineEaseOut: return SineEaseOut(p);
    case EasingFunctions::SineEaseInOut: return SineEaseInOut(p);
    case EasingFunctions::CircularEaseIn: return CircularEaseIn(p);
    case EasingFunctions::CircularEaseOut: return CircularEaseOut(p);
    case EasingFunctions::CircularEaseInOut: return CircularEaseInOut(p);
    case EasingFunctions::ExponentialEaseIn: return ExponentialEaseIn(p);
    case EasingFunctions::ExponentialEaseOut: return ExponentialEaseOut(p);
    case EasingFunctions::ExponentialEaseInOut: return ExponentialEaseInOut(p);
    case EasingFunctions::ElasticEaseIn: return ElasticEaseIn(p);
    case EasingFunctions::ElasticEaseOut: return ElasticEaseOut(p);
    case EasingFunctions::ElasticEaseInOut: return ElasticEaseInOut(p);
    case EasingFunctions::BackEaseIn: return BackEaseIn(p);
    case EasingFunctions::BackEaseOut: return BackEaseOut(p);
    case EasingFunctions::BackEaseInOut: return BackEaseInOut(p);
    case EasingFunctions::BounceEaseIn: return BounceEaseIn(p);
    case EasingFunctions::BounceEaseOut: return BounceEaseOut(p);
    case EasingFunctions::BounceEaseInOut: return BounceEaseInOut(p);
    case EasingFunctions::Linear: break;
  }
  return p;  // Linear, and values that name no curve
}

float Easings::Linear(float p) { return p; }

float Easings::QuadraticEaseIn(float p) { return p * p; }

float Easings::QuadraticEaseOut(float p) { return -(p * (p - 2)); }

float Easings::QuadraticEaseInOut(float p) {
  if (p < 0.5f) return 2 * p * p;
  // Both pieces give 0.5 at p = 0.5; at 0.75 this one gives -1.125 + 3 - 1 = 0.875.
  return -2 * p * p + 4 * p - 1;
}

float Easings::CubicEaseIn(float p) { return p * p * p; }

float Easings::CubicEaseOut(float p) {
  const float f = p - 1;
  return f * f * f + 1;
}

float Easings::CubicEaseInOut(float p) {
  if (p < 0.5f) return 4 * p * p * p;
  // Runs from -1 at p = 0.5 to 0 at p = 1, so the cubic below climbs from 0.5 to 1.
  const float f = 2 * p - 2;
  return 0.5f * f * f * f + 1;
}

float Easings::QuarticEaseIn(float p) { return p * p * p * p; }

float Easings::QuarticEaseOut(float p) {
  const float f = p - 1;
  // The factor (1 - p) is -f, which makes this 1 - f^4; an even power would otherwise lose the
  // sign that the cubic and quintic forms get from f itself.
  return f * f * f * (1 - p) + 1;
}

float Easings::QuarticEaseInOut(float p) {
  if (p < 0.5f) return 8 * p * p * p * p;
  const float f = p - 1;
  return -8 * f * f * f * f + 1;
}

float Easings::QuinticEaseIn(float p) { return p * p * p * p * p; }

float Easings::QuinticEaseOut(float p) {
  const float f = p - 1;
  return f * f * f * f * f + 1;
}

float Easings::QuinticEaseInOut(float p) {
  if (p < 0.5f) return 16 * p * p * p * p * p;
  const float f = 2 * p - 2;
  return 0.5f * f * f * f * f * f + 1;
}

float Easings::SineEaseIn(float p) { return std::sin((p - 1) * HALFPI) + 1; }

float Easings::SineEaseOut(float p) { return std::sin(p * HALFPI); }

float Easings::SineEaseInOut(float p) { return 0.5f * (1 - std::cos(p * PI)); }

// Beyond p = 1 the root's argument turns negative and the result is NaN, so an overshooting
// progress must be clamped by the caller.
float Easings::CircularEaseIn(float p) { return 1 - std::sqrt(1 - p * p); }

// NaN for p below 0 or above 2; p = 0.4 gives sqrt(0.64) = 0.8.
float Easings::CircularEaseOut(float p) { return std::sqrt((2 - p) * p); }

float Easings::CircularEaseInOut(float p) {
  if (p < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * (p * p)));
  // At p = 0.7 the product is 1.6 x 0.4 = 0.64, giving 0.5 x (0.8 + 1) = 0.9, the mirror of 0.1 at
  // p = 0.3.
  return 0.5f * (std::sqrt(-((2 * p) - 3) * ((2 * p) - 1)) + 1);
}

// The power never reaches 0: at p = 0 it would give 2^-10, about 0.001, so the start is returned
// exactly.
float Easings::ExponentialEaseIn(float p) { return p == 0 ? p : Pow2(10 * (p - 1)); }

float Easings::ExponentialEaseOut(float p) { return p == 1 ? p : 1 - Pow2(-10 * p); }

float Easings::ExponentialEaseInOut(float p) {
  // Without this the ends would be off by about 0.0005.
  if (p == 0 || p == 1) return p;
  if (p < 0.5f) return 0.5f * Pow2(20 * p - 10);
  return -0.5f * Pow2(-20 * p + 10) + 1;
}

// The frequency puts the sine at 1 when p = 1, so the growing swing ends on the target.
float Easings::ElasticEaseIn(float p) { return std::sin(kElasticFrequency * p) * Pow2(10 * (p - 1)); }

float Easings::ElasticEaseOut(float p) { return std::sin(-kElasticFrequency * (p + 1)) * Pow2(-10 * p) + 1; }

float Easings::ElasticEaseInOut(float p) {
  if (p < 0.5f) return 0.5f * std::sin(kElasticFrequency * (2 * p)) * Pow2(10 * ((2 * p) - 1));
  // The inner 2p - 1 restarts progress for the second half; at p = 0.5 the sine is -1, giving 0.5
  // x (-1 + 2) = 0.5.
  return 0.5f * (std::sin(-kElasticFrequency * ((2 * p - 1) + 1)) * Pow2(-10 * (2 * p - 1)) + 2);
}

// Dips below 0 before rising: p = 0.5 gives 0.125 - 0.5 = -0.375.
float Easings::BackEaseIn(float p) { return p * p * p - p * std::sin(p * PI); }

float Easings::BackEaseOut(float p) {
  const float f = 1 - p;
  return 1 - (f * f * f - f * std::sin(f * PI));
}

float Easings::BackEaseInOut(float p) {
  if (p < 0.5f) {
    const float f = 2 * p;
    return 0.5f * (f * f * f - f * std::sin(f * PI));
  }
  // Falls from 1 to 0 over the second half; p = 0.75 gives f = 0.5 and a result of 1.1875, past
  // the target.
  const float f = 1 - (2 * p - 1);
  return 0.5f * (1 - (f * f * f - f * std::sin(f * PI))) + 0.5f;
}

float Easings::BounceEaseIn(float p) { return 1 - BounceEaseOut(1 - p); }

float Easings::BounceEaseOut(float p) {
  if (p < 4 / 11.f) return (121 * p * p) / 16.f;
  if (p < 8 / 11.f) return (363 / 40.f * p * p) - (99 / 10.f * p) + 17 / 5.f;
  if (p < 9 / 10.f) return (4356 / 361.f * p * p) - (35442 / 1805.f * p) + 16061 / 1805.f;
  return (54 / 5.f * p * p) - (513 / 25.f * p) + 268 / 25.f;
}

float Easings::BounceEaseInOut(float p) {
  if (p < 0.5f) return 0.5f * BounceEaseIn(p * 2);
  return 0.5f * BounceEaseOut(p * 2 - 1) + 0.5f;
}

}  // namespace Selvik::Tools::Extensions
