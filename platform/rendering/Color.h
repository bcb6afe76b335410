// Color and Color32: colours as four floats (for arithmetic) and as four bytes (the storage form
// of texture pixels).
//
//   Platform::Color tint{1, 0.5f, 0.5f, 1};
//   Platform::Color32 pixel = Platform::Color32::From(tint);   // {255, 128, 128, 255}
//   Platform::Color back = pixel.ToColor();
#pragma once

#include <cstdint>

namespace Platform {

// A colour of four floats, each normally in [0, 1].
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  constexpr bool operator==(const Color&) const = default;

  // Hue, saturation and value in [0, 1] (a hue of 1 is red again) to an opaque RGB colour.
  static Color HSVToRGB(float hue, float saturation, float value);
};

// A colour of four bytes, the storage form of texture pixels.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr bool operator==(const Color32&) const = default;

  // Each channel clamped to [0, 1] and rounded to the nearest of 0..255.
  static Color32 From(Color color);
  Color ToColor() const;
};

static_assert(sizeof(Color32) == 4, "pixels are packed RGBA bytes");

}  // namespace Platform
