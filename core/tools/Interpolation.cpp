/*
 * Evaluates easing curves as functions of a progress value and offers them by Type through a table
 * that is built once and then only read. A timed call passes down a chain: Lerp asks the overload
 * taking a parameter record, which turns elapsed time into progress and asks the overload taking a
 * Type, which looks up the curve. Some curves are built on others: SwingIn and the swing-out
 * variants all end in SwingOut with a rate, so a change there moves them all.
 */
#include "core/tools/Interpolation.h"

#include <algorithm>
#include <cmath>

namespace Selvik::Tools::Extensions {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

}  // namespace

const std::map<Interpolation::Type, Interpolation::InterpolateFunc>& Interpolation::Interpolations() {
  // The language makes this first-use initialisation thread-safe. Lambdas are used because the
  // bare name SwingOut would be ambiguous between its two overloads.
  static const std::map<Type, InterpolateFunc> curves = {
      {Type::Lin, [](float t) { return Lin(t); }},
      {Type::Sin, [](float t) { return Sin(t); }},
      {Type::Cos, [](float t) { return Cos(t); }},
      {Type::Exp, [](float t) { return Exp(t); }},
      {Type::Smooth, [](float t) { return Smooth(t); }},
      {Type::Smoother, [](float t) { return Smoother(t); }},
      {Type::Boing, [](float t) { return Boing(t); }},
      {Type::Circle, [](float t) { return Circle(t); }},
      {Type::Swing, [](float t) { return Swing(t); }},
      {Type::SwingIn, [](float t) { return SwingIn(t); }},
      {Type::SwingOut, [](float t) { return SwingOut(t); }},
      {Type::BounceOut, [](float t) { return BounceOut(t); }},
      {Type::CircleOut, [](float t) { return CircleOut(t); }},
      {Type::Exp10Out, [](float t) { return Exp10Out(t); }},
      {Type::Swing4Out, [](float t) { return Swing4Out(t); }},
      {Type::SinOut, [](float t) { return SinOut(t); }},
      {Type::Swing8Out, [](float t) { return Swing8Out(t); }},
      {Type::Swing6Out, [](float t) { return Swing6Out(t); }},
  };
  return curves;
}

float Interpolation::Interpolate(Type type, float t) {
  const auto& curves = Interpolations();
  const auto found = curves.find(type);
  return found == curves.end() ? t : found->second(t);
}

float Interpolation::Interpolate(const InterpolationParam& param, float elapsed) {
  // elapsed / 0 would be infinite or NaN (0 / 0) and most curves turn that into NaN: a motion
  // without duration is over from the start.
  const float progress = param.Duration > 0 ? elapsed / param.Duration : 1.f;
  return Interpolate(param.Type, progress);
}

float Interpolation::Lerp(float elapsed, float from, float to, const InterpolationParam& param) {
  // The eased value is clamped, not the progress: Exp at twice the duration gives 4, which becomes
  // 1, so the result is `to`.
  const float eased = std::clamp(Interpolate(param, elapsed), 0.f, 1.f);
  return from + (to - from) * eased;
}

float Interpolation::Lin(float t) { return t; }

float Interpolation::Sin(float t) { return std::sin(t * kHalfPi); }

float Interpolation::Cos(float t) { return 1 - std::cos(t * kHalfPi); }

float Interpolation::Exp(float t) { return t * t; }

float Interpolation::Smooth(float t) { return Cos(t); }

// The slope is 0 at both ends, and 0.5 maps to 0.5: 0.125 x (0.5 x -12 + 10).
float Interpolation::Smoother(float t) { return t * t * t * (t * (6 * t - 15) + 10); }

float Interpolation::Boing(float t) {
  // Above 1 the base of the power below would be negative, and a fractional exponent would make it
  // NaN.
  const float c = std::clamp(t, 0.f, 1.f);
  const double polynomial = 2.5 * c * c * c + 0.2;
  const float wave = std::sin(static_cast<float>(polynomial * c * kPi));
  const float damping = std::pow(1 - c, 2.2f);
  return static_cast<float>((c + wave * damping) * (1.0 + 1.2 * (1 - c)));
}

float Interpolation::Circle(float t) {
  if (t <= 0.5f) {
    const float u = 2 * t;
    return (1 - std::sqrt(1 - u * u)) / 2;
  }
  const float u = 2 * (t - 1);
  return (1 + std::sqrt(1 - u * u)) / 2;
}

float Interpolation::Swing(float t) {
  // Both halves meet at 0.5. At t = 0.25, u is 0.5 and the result is -0.125, a dip below the
  // start.
  if (t <= 0.5f) {
    const float u = 2 * t;
    return u * u * (4 * u - 3) / 2;
  }
  const float u = 2 * (t - 1);
  return u * u * (4 * u + 3) / 2 + 1;
}

float Interpolation::SwingIn(float t) { return 1 - SwingOut(t); }

float Interpolation::SwingOut(float t) { return SwingOut(t, 2); }

float Interpolation::SwingOut(float t, float rate) {
  // u runs from -1 to 0, which gives 0 and 1 at the ends for any rate. With rate 2, t = 0.5
  // already gives 1.125.
  const float u = t - 1;
  return u * u * ((rate + 1) * u + rate) + 1;
}

float Interpolation::BounceOut(float t) {
  if (t == 1) return 1;
  // Starts at the top of the first arch.
  float x = t + BouncesWidths[0] / 2;
  float width = BouncesWidths[3];
  // Stays 0 when x lies past all four arches, from t of about 0.86, so the curve then rests at 1.
  float height = 0;
  for (int i = 0; i < 4; ++i) {
    if (x <= BouncesWidths[i]) {
      width = BouncesWidths[i];
      height = BouncesHeights[i];
      break;
    }
    x -= BouncesWidths[i];
  }
  // At t = 0, x is 0.17 in an arch 0.34 wide, so u is 0.5 and the result is 0.
  const float u = x / width;
  return 1 - 4 * height * u * (1 - u);
}

float Interpolation::CircleOut(float t) { return std::sqrt(t * (2 - t)); }

float Interpolation::Exp10Out(float t) {
  const float power = static_cast<float>(std::pow(2.0, -10.0 * t));
  // This is the power at t = 1; subtracting it and dividing by the rest makes the curve start at 0
  // and end at 1.
  const float floor = static_cast<float>(std::pow(2.0, -10.0));
  return 1 - (power - floor) / (1 - floor);
}

float Interpolation::Swing4Out(float t) { return SwingOut(t, 4); }

float Interpolation::SinOut(float t) { return Sin(t); }

float Interpolation::Swing8Out(float t) { return SwingOut(t, 8); }

float Interpolation::Swing6Out(float t) { return SwingOut(t, 6); }

}  // namespace Selvik::Tools::Extensions
