/*
 * Converts colours between hue, saturation and value, float channels and bytes.
 */
#include "platform/rendering/Color.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

std::uint8_t ToByte(float channel) {
  // NaN is replaced first, since clamp would pass it through to lround.
  float clamped = std::clamp(std::isnan(channel) ? 0.0f : channel, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

}  // namespace

Color Color::HSVToRGB(float hue, float saturation, float value) {
  float h = hue - std::floor(hue);  // a hue of 1 (or more) wraps back to red
  float s = std::clamp(saturation, 0.0f, 1.0f);
  float v = value;
  float sector = h * 6.0f;
  // Rounding can make h exactly 1 for a tiny negative hue. Sector 6 then becomes i = 5 with f = 1,
  // so q equals p and the result is still red.
  int i = std::min(static_cast<int>(sector), 5);
  float f = sector - static_cast<float>(i);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

Color32 Color32::From(Color color) { return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)}; }

Color Color32::ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

}  // namespace Platform
