// ColorExtensions: a colour with another alpha, and a stable colour per text, so that every
// name or tag in the developer tools keeps its own colour on every run and device.
//
//   Platform::Color faded = ColorExtensions::WithAlpha(Platform::Color::Red(), 0.5f);
//   Platform::Color tag = ColorExtensions::GetUniqueColor("ads");   // same colour every run
//   std::int32_t hash = ColorExtensions::GetHashCode("ab");         // 3105
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Rendering.h"

namespace Selvik::Tools::Extensions {

class ColorExtensions {
 public:
  ColorExtensions() = delete;

  static Platform::Color WithAlpha(Platform::Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }

  // h = h * 31 + u over the text's UTF-16 code units (the text is UTF-8; it is converted, and
  // bytes that are not UTF-8 count as U+FFFD), wrapping at 32 bits; 0 for an empty text. Fixed
  // by this definition rather than std::hash, so colours never change between builds.
  static std::int32_t GetHashCode(std::string_view text);

  // The colour of GetUniqueHue(GetHashCode(text)) at that saturation and brightness, alpha 1.
  static Platform::Color GetUniqueColor(std::string_view text, float saturation = 0.6f, float brightness = 1.0f);

  // The hash as an unsigned number scaled to [0, 1]. Hues from 11/18 up are moved up by 5/36,
  // wrapping past 1, so the band from 11/18 to 0.75 never occurs and its share goes to the reds
  // just above 0.
  static float GetUniqueHue(std::int32_t hash);
};

}  // namespace Selvik::Tools::Extensions
