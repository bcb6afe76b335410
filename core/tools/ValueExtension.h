// ValueExtension: vector, rectangle and number operations.
//
//   Platform::Vector2 dir = ValueExtension::DegreeToVector2(90);   // (0, 1)
//   int side = ValueExtension::GetClosestPowerOf2(300);            // 512
//   Platform::Rect hit = ValueExtension::WithPadding(buttonRect, 8);
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Rendering.h"

namespace Selvik::Tools::Extensions {

class ValueExtension {
 public:
  ValueExtension() = delete;

  // The pivot of sprites made from bytes.
  static constexpr Platform::Vector2 centeredPivot{0.5f, 0.5f};

  static Platform::Vector2 DegreeToVector2(float degrees);
  // (cos r, sin r).
  static Platform::Vector2 RadianToVector2(float radians);
  // |a - b| < epsilon.
  static bool AlmostEqual(float a, float b, float epsilon);
  // Counter-clockwise by `degrees`.
  static Platform::Vector2 Rotate(Platform::Vector2 vector, float degrees);
  // A new vector with x uniform in [-|rangeX|, |rangeX|] and y in [-|rangeY|, |rangeY|] from the
  // engine's random source; the given vector's values are not used.
  static Platform::Vector2 Random(Platform::Vector2 vector, float range);
  static Platform::Vector2 Random(Platform::Vector2 vector, float rangeX, float rangeY);
  // The smallest power of two >= i; 1 for i <= 1. Above 2^30, the largest int power of two,
  // 2^30, is the answer: the next one does not fit an int.
  static int GetClosestPowerOf2(int i);
  // Scaled by m about its centre.
  static Platform::Rect Rescaled(Platform::Rect rect, float m);
  // Grown by p on every side (shrunk for a negative p).
  static Platform::Rect WithPadding(Platform::Rect rect, int p);

  // Bytes from hexadecimal pairs joined by "-" ("0A-FF-10"); each part has one or two hex digits
  // (an "0x" prefix allowed). A part that is not hexadecimal throws std::invalid_argument, one
  // above FF std::out_of_range. An empty text gives no bytes.
  static std::vector<std::uint8_t> ToByteArray(std::string_view text);
  // The PNG or JPEG image of the bytes; the image's own size wins over width x height, which
  // only name the size expected. nullptr, with an error line, for bytes that are no image (or an
  // image over the size cap).
  static std::shared_ptr<Platform::Texture2D> ToTexture2D(std::span<const std::uint8_t> bytes, int width, int height);
  // ToTexture2D, then a sprite over the whole decoded texture with pivot centeredPivot.
  static std::shared_ptr<Platform::Sprite> ToSprite(std::span<const std::uint8_t> bytes, int width, int height);
};

}  // namespace Selvik::Tools::Extensions
