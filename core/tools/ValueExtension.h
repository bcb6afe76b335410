// ValueExtension: vector, rectangle and number operations.
//
//   Platform::Vector2 dir = ValueExtension::DegreeToVector2(90);   // (0, 1)
//   int side = ValueExtension::GetClosestPowerOf2(300);            // 512
//   Platform::Rect hit = ValueExtension::WithPadding(buttonRect, 8);
//   ValueExtension::IncrementTo(0, 250, 1.5f, [label](int coins) { label->SetText(std::to_string(coins)); });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/tools/Easings.h"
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

  // Counts from start to target over `duration` seconds of real time (the clock since start-up:
  // the time scale does not slow it, and time paused or in the background counts), reporting
  // every frame's eased value to stepAction: first the value at progress 0, then one per frame,
  // then exactly the target, then finishAction when given. A duration of 0 or less (or not a
  // number) reports the target at once and finishes. The count runs as a routine on the
  // main-thread executor, from its next frame step; callbacks run on the main thread. Callable
  // from any thread.
  // Ints report the eased value truncated toward zero (within the int range). A null
  // stepAction throws ArgumentNullException.
  static void IncrementTo(int start, int target, float duration, std::function<void(int)> stepAction,
                          std::function<void()> finishAction = {},
                          Easings::EasingFunctions easing = Easings::EasingFunctions::Linear);
  static void IncrementTo(float start, float target, float duration, std::function<void(float)> stepAction,
                          std::function<void()> finishAction = {},
                          Easings::EasingFunctions easing = Easings::EasingFunctions::Linear);
  // Vectors: start + (target - start) x the eased progress, on every axis at once.
  static void IncrementTo(Platform::Vector2 start, Platform::Vector2 target, float duration,
                          std::function<void(Platform::Vector2)> stepAction, std::function<void()> finishAction = {},
                          Easings::EasingFunctions easing = Easings::EasingFunctions::Linear);
  static void IncrementTo(Platform::Vector3 start, Platform::Vector3 target, float duration,
                          std::function<void(Platform::Vector3)> stepAction, std::function<void()> finishAction = {},
                          Easings::EasingFunctions easing = Easings::EasingFunctions::Linear);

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
