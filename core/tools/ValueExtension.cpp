#include "core/tools/ValueExtension.h"

#include <cmath>

#include "platform/Random.h"

namespace Selvik::Tools::Extensions {

using Platform::Rect;
using Platform::Vector2;

Vector2 ValueExtension::DegreeToVector2(float degrees) { return RadianToVector2(degrees * 0.017453292f); }

Vector2 ValueExtension::RadianToVector2(float radians) { return {std::cos(radians), std::sin(radians)}; }

bool ValueExtension::AlmostEqual(float a, float b, float epsilon) { return std::fabs(a - b) < epsilon; }

Vector2 ValueExtension::Rotate(Vector2 vector, float degrees) {
  const float theta = degrees * Platform::kDegToRad;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  return {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

Vector2 ValueExtension::Random(Vector2 vector, float range) { return Random(vector, range, range); }

Vector2 ValueExtension::Random(Vector2 vector, float rangeX, float rangeY) {
  const float x = std::fabs(rangeX);
  const float y = std::fabs(rangeY);
  return {Platform::Random::Range(-x, x), Platform::Random::Range(-y, y)};
}

int ValueExtension::GetClosestPowerOf2(int i) {
  constexpr int kLargest = 1 << 30;
  if (i >= kLargest) return kLargest;
  int power = 1;
  while (power < i) power <<= 1;
  return power;
}

Rect ValueExtension::Rescaled(Rect rect, float m) {
  return {rect.x + (1 - m) * rect.width / 2, rect.y + (1 - m) * rect.height / 2, rect.width * m, rect.height * m};
}

Rect ValueExtension::WithPadding(Rect rect, int p) {
  const float pad = static_cast<float>(p);
  return {rect.x - pad, rect.y - pad, rect.width + 2 * pad, rect.height + 2 * pad};
}

}  // namespace Selvik::Tools::Extensions
