#include "core/tools/ColorExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using Platform::Color;
using Selvik::Tools::Extensions::ColorExtensions;

// The hash whose unsigned value is `hue` of the way to 2^32.
std::int32_t HashAt(double hue) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(hue * 4294967296.0)); }

TEST(ColorExtensions, WithAlphaKeepsTheColourChannels) {
  Color c = ColorExtensions::WithAlpha(Color{0.1f, 0.2f, 0.3f, 1}, 0.25f);
  EXPECT_EQ(c, (Color{0.1f, 0.2f, 0.3f, 0.25f}));
}

TEST(ColorExtensions, HashRunsOverUtf16CodeUnitsAndWraps) {
  struct Case {
    const char* text;
    std::int32_t hash;
  };
  // Long texts wrap at 32 bits; "Hello World" is the usual check value of this hash.
  for (const Case& c : {Case{"", 0}, Case{"a", 97}, Case{"ab", 97 * 31 + 98}, Case{"hello", 99162322},
                        Case{"Hello World", -862545276}, Case{"\xC3\xA9", 0xE9},
                        Case{"\xF0\x9F\x98\x80", 0xD83D * 31 + 0xDE00},  // one code point, two units
                        Case{"\xFF", 0xFFFD}}) {                         // not UTF-8: U+FFFD
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ColorExtensions::GetHashCode(c.text), c.hash);
  }
}

TEST(ColorExtensions, HuesFromElevenEighteenthsMoveUpByFiveThirtySixths) {
  struct Case {
    double raw;
    float hue;
  };
  for (const Case& c : {Case{0.0, 0.0f}, Case{0.5, 0.5f}, Case{0.6, 0.6f}, Case{0.7, 0.8388889f},
                        Case{0.9, 0.0388889f}, Case{0.99999999, 0.1388889f}}) {
    SCOPED_TRACE(c.raw);
    EXPECT_NEAR(ColorExtensions::GetUniqueHue(HashAt(c.raw)), c.hue, 1e-6f);
  }
}

TEST(ColorExtensions, UniqueColourOfATextIsFixed) {
  Color empty = ColorExtensions::GetUniqueColor("");
  EXPECT_NEAR(empty.r, 1.0f, 1e-6f);
  EXPECT_NEAR(empty.g, 0.4f, 1e-6f);
  EXPECT_NEAR(empty.b, 0.4f, 1e-6f);
  EXPECT_EQ(empty.a, 1.0f);
  // -862545276 as unsigned is 0.79917 of 2^32; moved up by 5/36.
  EXPECT_NEAR(ColorExtensions::GetUniqueHue(ColorExtensions::GetHashCode("Hello World")), 0.938062f, 1e-5f);
  Color grey = ColorExtensions::GetUniqueColor("ads", 0.0f, 0.5f);
  EXPECT_EQ(grey, (Color{0.5f, 0.5f, 0.5f, 1}));
}

}  // namespace
