#include "platform/Rendering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tests/support/TestImages.h"

namespace {

using Platform::Color;
using Platform::Color32;
using Platform::Texture2D;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

TEST(Texture2D, NewTextureHasItsSizeAndTransparentBlackPixels) {
  Texture2D texture(3, 2);
  EXPECT_EQ(texture.Width(), 3);
  EXPECT_EQ(texture.Height(), 2);
  ASSERT_EQ(texture.GetPixels32().size(), 6u);
  for (Color32 pixel : texture.GetPixels32()) EXPECT_EQ(pixel, Color32{});
}

TEST(Texture2D, SizesOutsideTheCapAreRefusedAtConstruction) {
  for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-4, 4}, {Texture2D::kMaxSize + 1, 1}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    EXPECT_THROW(Texture2D(w, h), std::invalid_argument);
  }
}

TEST(Texture2D, ReadsOutsideAreClampedToTheEdgeAndWritesOutsideIgnored) {
  Texture2D texture(2, 2);
  texture.SetPixel32(1, 1, kRed);
  texture.SetPixel32(5, 0, kBlue);   // ignored
  texture.SetPixel32(0, -1, kBlue);  // ignored
  EXPECT_EQ(texture.GetPixel32(9, 9), kRed);
  EXPECT_EQ(texture.GetPixel32(-3, 0), Color32{});
  for (Color32 pixel : {texture.GetPixel32(0, 0), texture.GetPixel32(1, 0), texture.GetPixel32(0, 1)})
    EXPECT_EQ(pixel, Color32{});
}

TEST(Texture2D, FloatColoursAreClampedAndRoundedToBytes) {
  Texture2D texture(1, 1);
  texture.SetPixel(0, 0, Color{1.5f, -1.0f, 0.5f, 0.2f});
  EXPECT_EQ(texture.GetPixel32(0, 0), (Color32{255, 0, 128, 51}));
  EXPECT_NEAR(texture.GetPixel(0, 0).b, 128 / 255.0f, 1e-6f);
}

TEST(Texture2D, SetPixels32NeedsExactlyOnePixelPerPlace) {
  Texture2D texture(2, 1);
  EXPECT_FALSE(texture.SetPixels32({kRed}));
  EXPECT_EQ(texture.GetPixel32(0, 0), Color32{});
  EXPECT_TRUE(texture.SetPixels32({kRed, kBlue}));
  EXPECT_EQ(texture.GetPixel32(1, 0), kBlue);
}

TEST(Texture2D, LoadedPngTakesTheImageSizeWithTheTopRowLast) {
  Texture2D texture(4, 4);
  ASSERT_TRUE(texture.LoadImage(TestImages::kRedOverBluePng));
  EXPECT_EQ(texture.Width(), 1);
  EXPECT_EQ(texture.Height(), 2);
  EXPECT_EQ(texture.GetPixel32(0, 1), kRed);   // the image's top row
  EXPECT_EQ(texture.GetPixel32(0, 0), kBlue);  // row 0 is the bottom
}

TEST(Texture2D, LoadedJpegDecodesCloseToItsColours) {
  Texture2D texture(1, 1);
  ASSERT_TRUE(texture.LoadImage(TestImages::kRedOverBlueJpeg));
  ASSERT_EQ(texture.Width(), 8);
  ASSERT_EQ(texture.Height(), 8);
  Color top = texture.GetPixel(4, 7);
  Color bottom = texture.GetPixel(4, 0);
  EXPECT_GT(top.r, 0.85f);
  EXPECT_LT(top.b, 0.15f);
  EXPECT_GT(bottom.b, 0.85f);
  EXPECT_LT(bottom.r, 0.15f);
  EXPECT_EQ(top.a, 1.0f);
}

TEST(Texture2D, PngEncodingRoundTripsEveryPixel) {
  Texture2D source(3, 2);
  std::vector<Color32> pixels;
  for (int i = 0; i < 6; ++i)
    pixels.push_back({static_cast<std::uint8_t>(40 * i), static_cast<std::uint8_t>(255 - 40 * i), 7,
                      static_cast<std::uint8_t>(i * 50)});
  ASSERT_TRUE(source.SetPixels32(pixels));
  std::vector<std::uint8_t> png = source.EncodeToPNG();
  ASSERT_FALSE(png.empty());

  Texture2D copy(1, 1);
  ASSERT_TRUE(copy.LoadImage(png));
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Height(), 2);
  EXPECT_EQ(copy.GetPixels32(), pixels);
}

TEST(Texture2D, BytesThatAreNoImageLeaveTheTextureUnchanged) {
  const std::vector<std::uint8_t> truncated(TestImages::kRedOverBluePng.begin(), TestImages::kRedOverBluePng.begin() + 40);
  const std::vector<std::uint8_t> bitmap = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0};
  const std::vector<std::vector<std::uint8_t>> cases = {
      {}, {0x00, 0x01, 0x02}, truncated, bitmap,
      std::vector<std::uint8_t>(TestImages::kHugePngHeader.begin(), TestImages::kHugePngHeader.end())};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Texture2D texture(2, 1);
    texture.SetPixel32(0, 0, kRed);
    EXPECT_FALSE(texture.LoadImage(cases[i]));
    EXPECT_EQ(texture.Width(), 2);
    EXPECT_EQ(texture.Height(), 1);
    EXPECT_EQ(texture.GetPixel32(0, 0), kRed);
  }
}

TEST(Color, HsvConvertsToRgbWithHueOneWrappingToRed) {
  struct Case {
    float h, s, v;
    Color expected;
  };
  for (const Case& c : {Case{0, 1, 1, Color::Red()}, Case{1.0f / 3, 1, 1, Color::Green()},
                        Case{2.0f / 3, 1, 1, Color::Blue()}, Case{1, 1, 1, Color::Red()},
                        Case{0.5f, 0, 0.5f, Color{0.5f, 0.5f, 0.5f, 1}}}) {
    SCOPED_TRACE(c.h);
    Color rgb = Color::HSVToRGB(c.h, c.s, c.v);
    EXPECT_NEAR(rgb.r, c.expected.r, 1e-5f);
    EXPECT_NEAR(rgb.g, c.expected.g, 1e-5f);
    EXPECT_NEAR(rgb.b, c.expected.b, 1e-5f);
    EXPECT_EQ(rgb.a, 1.0f);
  }
}

}  // namespace
