// Interpolation: the framework's small set of easing curves, selected by Interpolation::Type,
// and a parameter record with a duration for motions timed in seconds.
//
//   float eased = Interpolation::Interpolate(Interpolation::Type::Smoother, 0.25f);
//   InterpolationParam fade;                       // 0.1 s, Exp by default
//   alpha = Interpolation::Lerp(elapsed, 0, 1, fade);   // clamped to [from, to]
//
// Curves map a progress (0 at the start, 1 at the end) to an eased value in single precision and
// do not clamp: Swing, the swing-out curves and Boing leave [0, 1] on purpose. Pure functions,
// safe from any thread.
#pragma once

#include <functional>
#include <map>

namespace Selvik::Tools::Extensions {

struct InterpolationParam;

class Interpolation {
 public:
  Interpolation() = delete;

  enum class Type {
    Lin = 0,
    Sin = 1,
    Cos = 2,
    Exp = 3,  // a square, not an exponential
    Smooth = 4,
    Smoother = 5,
    Boing = 6,
    Circle = 7,
    Swing = 8,
    SwingIn = 9,
    SwingOut = 10,
    BounceOut = 11,
    CircleOut = 12,
    Exp10Out = 13,
    Swing4Out = 14,
    SinOut = 15,
    Swing8Out = 16,
    Swing6Out = 17,
  };

  using InterpolateFunc = std::function<float(float)>;

  // The widths and heights of the four arches of BounceOut, first arch first.
  static constexpr float BouncesWidths[4] = {0.34f, 0.34f, 0.2f, 0.15f};
  static constexpr float BouncesHeights[4] = {1.f, 0.26f, 0.11f, 0.03f};

  // Every Type with its curve, built on first use.
  static const std::map<Type, InterpolateFunc>& Interpolations();

  // The curve of the type at t; a value that is no Type gives t.
  static float Interpolate(Type type, float t);
  // The curve of param.Type at elapsed / param.Duration, not clamped. A duration of 0 or less
  // (or not a number) is a motion already over: the curve at 1.
  static float Interpolate(const InterpolationParam& param, float elapsed);
  // from + (to - from) x the eased value above clamped to [0, 1]: the overshoot of the swing
  // curves and Boing does not show here.
  static float Lerp(float elapsed, float from, float to, const InterpolationParam& param);

  // The curves.
  static float Lin(float t);
  static float Sin(float t);
  static float Cos(float t);
  static float Exp(float t);
  static float Smooth(float t);
  static float Smoother(float t);
  static float Boing(float t);
  static float Circle(float t);
  static float Swing(float t);
  // 1 - SwingOut(t): runs from 1 down to 0 (not the mirror of SwingOut).
  static float SwingIn(float t);
  static float SwingOut(float t);
  // With u = t - 1: u^2 ((rate + 1) u + rate) + 1; a larger rate overshoots 1 more.
  static float SwingOut(float t, float rate);
  static float BounceOut(float t);
  static float CircleOut(float t);
  static float Exp10Out(float t);
  static float Swing4Out(float t);
  static float SinOut(float t);
  static float Swing8Out(float t);
  static float Swing6Out(float t);
};

// A timed easing, set in the editor: how long the motion lasts and its curve.
struct InterpolationParam {
  // Seconds; 0 or less ends the motion at once.
  float Duration = 0.1f;
  Interpolation::Type Type = Interpolation::Type::Exp;
};

}  // namespace Selvik::Tools::Extensions
