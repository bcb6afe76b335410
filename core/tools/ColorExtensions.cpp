#include "core/tools/ColorExtensions.h"

namespace Selvik::Tools::Extensions {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The next code point of UTF-8 text; a byte that starts no valid sequence gives U+FFFD and is
// skipped alone.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int length = 0;
  char32_t point = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    point = lead & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    point = (point << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return point;
}

}  // namespace

std::int32_t ColorExtensions::GetHashCode(std::string_view text) {
  std::uint32_t h = 0;  // unsigned: the wrap at 32 bits is defined
  auto mix = [&h](std::uint32_t unit) { h = h * 31u + unit; };
  for (std::size_t i = 0; i < text.size();) {
    const char32_t point = NextCodePoint(text, i);
    if (point >= 0x10000) {
      const char32_t v = point - 0x10000;
      mix(0xD800 + (v >> 10));
      mix(0xDC00 + (v & 0x3FF));
    } else {
      mix(point);
    }
  }
  return static_cast<std::int32_t>(h);
}

float ColorExtensions::GetUniqueHue(std::int32_t hash) {
  const auto u = static_cast<std::uint32_t>(hash);
  // Through double, then single precision, as the hue has always been computed: the rounding
  // to float can give exactly 1.
  float hue = static_cast<float>(static_cast<double>(u)) * 0x1p-32f;
  if (hue >= 0.6111111f) {
    hue += 0.1388889f;
    if (hue > 1.0f) hue -= 1.0f;
  }
  return hue;
}

Platform::Color ColorExtensions::GetUniqueColor(std::string_view text, float saturation, float brightness) {
  Platform::Color color = Platform::Color::HSVToRGB(GetUniqueHue(GetHashCode(text)), saturation, brightness);
  color.a = 1.0f;
  return color;
}

}  // namespace Selvik::Tools::Extensions
