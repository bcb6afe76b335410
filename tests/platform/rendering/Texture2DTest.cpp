/*
 * Checks how Texture2D stores pixels, which sizes it accepts, and how it loads and writes images,
 * plus the HSV conversion of Color. Small PNG and JPEG files come mostly from the TestImages
 * helpers, as bytes that LoadImage decodes into an existing texture, replacing its size and
 * pixels. Row 0 is the bottom row, so an image's top row is found at the greatest y. A refused
 * load must leave the texture as it was and, in the form that takes an error string, say why.
 */
#include "platform/Rendering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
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
  // The count is asserted first, since the loop below would pass without comparing anything if the
  // list were empty.
  ASSERT_EQ(texture.GetPixels32().size(), 6u);
  for (Color32 pixel : texture.GetPixels32()) EXPECT_EQ(pixel, Color32{});
}

TEST(Texture2D, SizesOutsideTheCapAreRefusedAtConstruction) {
  // In 8192 x 8192 each side is allowed by itself, but the product of 67,108,864 pixels is not.
  for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-4, 4}, {Texture2D::kMaxSize + 1, 1}, {8192, 8192}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    EXPECT_THROW(Texture2D(w, h), std::invalid_argument);
  }
  // Both caps hold at once: a full side, or a full pixel count, but not both.
  EXPECT_TRUE(Texture2D::IsValidSize(8192, 2048));
  // 4096 x 4096 and 8192 x 2048 are both exactly 16,777,216 pixels, the largest count accepted.
  // One more row or column goes over it.
  EXPECT_TRUE(Texture2D::IsValidSize(4096, 4096));
  EXPECT_FALSE(Texture2D::IsValidSize(8192, 2049));
  EXPECT_FALSE(Texture2D::IsValidSize(4097, 4096));
}

TEST(Texture2D, ReadsOutsideAreClampedToTheEdgeAndWritesOutsideIgnored) {
  Texture2D texture(2, 2);
  texture.SetPixel32(1, 1, kRed);
  texture.SetPixel32(5, 0, kBlue);   // ignored
  texture.SetPixel32(0, -1, kBlue);  // ignored
  // (9, 9) is clamped to (1, 1), the red pixel, and (-3, 0) to (0, 0).
  EXPECT_EQ(texture.GetPixel32(9, 9), kRed);
  EXPECT_EQ(texture.GetPixel32(-3, 0), Color32{});
  // Had the outside writes been clamped like the reads, blue would now be at (1, 0) and (0, 0).
  for (Color32 pixel : {texture.GetPixel32(0, 0), texture.GetPixel32(1, 0), texture.GetPixel32(0, 1)})
    EXPECT_EQ(pixel, Color32{});
}

TEST(Texture2D, FloatColoursAreClampedAndRoundedToBytes) {
  Texture2D texture(1, 1);
  texture.SetPixel(0, 0, Color{1.5f, -1.0f, 0.5f, 0.2f});
  // 1.5 and -1 are clamped to 1 and 0; 0.5 * 255 = 127.5 rounds up to 128, and 0.2 * 255 gives 51.
  EXPECT_EQ(texture.GetPixel32(0, 0), (Color32{255, 0, 128, 51}));
  EXPECT_NEAR(texture.GetPixel(0, 0).b, 128 / 255.0f, 1e-6f);
}

TEST(Texture2D, SetPixels32NeedsExactlyOnePixelPerPlace) {
  Texture2D texture(2, 1);
  // One pixel for two places is refused as a whole: the first place is not filled either.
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
  // JPEG is lossy, so the colours are held to bounds instead of exact values. Column 4 at y 7 and
  // y 0 lies in the outermost rows, away from the border between the colours. The format carries
  // no alpha, hence exactly 1 below.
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
  // The largest values, 40 * 5 = 200 and 5 * 50 = 250, still fit a byte. Pixel 0 has alpha 0 but a
  // colour of (0, 255, 7), so the round trip also fails if colour is dropped or premultiplied
  // under zero alpha.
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

TEST(Texture2D, PngOfEveryColourTypeDecodesToRgba) {
  using TestImages::MakePng;
  const Color32 kGrey{0x80, 0x80, 0x80, 255};
  const Color32 kClear{0, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> png;
    std::vector<Color32> topRow;  // left to right
  };
  // Each row starts with filter byte 0, then packed samples, leftmost in the highest bits:
  // 0b0100'0000 at 1 bit is black then white, and 0b00'01'10'00 is palette entries 0, 1 and 2 plus
  // padding. Samples of 16 bits keep their high byte, so 0x00FF becomes 0 and 0x8001 becomes 0x80.
  // For a palette, tRNS lists an alpha per entry; for RGB it names one colour in 16-bit samples,
  // here blue, which turns transparent but keeps its colour.
  const Case cases[] = {
      {"grey, 1 bit", MakePng(2, 1, 1, 0, {0, 0b0100'0000}), {{0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"grey, 8 bits", MakePng(2, 1, 8, 0, {0, 0x00, 0x80}), {{0, 0, 0, 255}, kGrey}},
      {"grey and alpha, 8 bits", MakePng(1, 1, 8, 4, {0, 0x80, 0x40}), {{0x80, 0x80, 0x80, 0x40}}},
      {"RGB, 8 bits", MakePng(1, 1, 8, 2, {0, 255, 0, 0}), {kRed}},
      {"RGB, 16 bits", MakePng(1, 1, 16, 2, {0, 0x00, 0xFF, 0x80, 0x01, 0xFF, 0xFF}), {{0, 0x80, 255, 255}}},
      {"RGBA, 16 bits", MakePng(1, 1, 16, 6, {0, 0xFF, 0, 0, 0, 0, 0, 0x40, 0}), {{255, 0, 0, 0x40}}},
      {"palette with transparency, 2 bits",
       MakePng(3, 1, 2, 3, {0, 0b00'01'10'00},
               {{"PLTE", {255, 0, 0, 0, 0, 255, 0, 0, 0}}, {"tRNS", {255, 255, 0}}}),
       {kRed, kBlue, kClear}},
      {"RGB with a transparent colour", MakePng(2, 1, 8, 2, {0, 255, 0, 0, 0, 0, 255}, {{"tRNS", {0, 0, 0, 0, 0, 255}}}),
       {kRed, {0, 0, 255, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D texture(1, 1);
    std::string error;
    ASSERT_TRUE(texture.LoadImage(c.png, error)) << error;
    ASSERT_EQ(texture.Width(), static_cast<int>(c.topRow.size()));
    ASSERT_EQ(texture.Height(), 1);
    EXPECT_EQ(texture.GetPixels32(), c.topRow);
  }
}

TEST(Texture2D, InterlacedPngPutsEachPassInPlace) {
  // 2 x 2 pixels over the passes that hold any: (0, 0) in the first, (1, 0) in the sixth, the
  // second row in the seventh.
  const std::vector<std::uint8_t> rows = {0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 9, 9, 9};
  // Each pass has its own rows with their own filter byte, so the 15 bytes split into 4 for the
  // first pass, 4 for the sixth and 7 for the seventh.
  Texture2D texture(1, 1);
  std::string error;
  ASSERT_TRUE(texture.LoadImage(TestImages::MakePng(2, 2, 8, 2, rows, {}, true), error)) << error;
  EXPECT_EQ(texture.GetPixel32(0, 1), kRed);  // the top row
  EXPECT_EQ(texture.GetPixel32(1, 1), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(texture.GetPixel32(0, 0), kBlue);
  EXPECT_EQ(texture.GetPixel32(1, 0), (Color32{9, 9, 9, 255}));
}

TEST(Texture2D, ImageAtThePixelCapLoadsAndOneRowMoreIsRefused) {
  Texture2D texture(1, 1);
  std::string error;
  ASSERT_TRUE(texture.LoadImage(TestImages::BlackPng(8192, 2048), error)) << error;
  EXPECT_EQ(texture.Width(), 8192);
  EXPECT_EQ(texture.Height(), 2048);
  EXPECT_EQ(texture.GetPixel32(8191, 2047), (Color32{0, 0, 0, 255}));

  EXPECT_FALSE(texture.LoadImage(TestImages::BlackPng(8192, 2049), error));
  EXPECT_NE(error.find("8192x2049 pixels, over the cap"), std::string::npos) << error;
  // The image loaded before is still in place after the refusal.
  EXPECT_EQ(texture.Height(), 2048);
}

TEST(Texture2D, ProgressiveJpegDecodesWithinTheScanCapAndTheWorkingMemoryLimit) {
  Texture2D texture(1, 1);
  std::string error;
  // The scan count is twice the argument plus one: 4 gives 9, and 63 gives the 127 that go over
  // the cap of 100.
  const std::vector<std::uint8_t> usual = TestImages::ProgressiveJpeg(4);  // 9 scans
  ASSERT_TRUE(texture.LoadImage(usual, error)) << error;
  EXPECT_EQ(texture.Width(), 8);
  EXPECT_EQ(texture.GetPixel32(3, 3), (Color32{128, 128, 128, 255}));

  // 127 scans, each of them re-reading the whole picture.
  EXPECT_FALSE(texture.LoadImage(TestImages::ProgressiveJpeg(63), error));
  EXPECT_NE(error.find("JPEG: more than 100 scans"), std::string::npos) << error;

  // At the pixel cap in three full-size components: the decoder's working memory (all the
  // coefficients of the picture) stays within its limit.
  ASSERT_TRUE(texture.LoadImage(TestImages::ProgressiveJpeg(1, 4096, 4096, 3), error)) << error;
  EXPECT_EQ(texture.Width(), 4096);
  EXPECT_EQ(texture.Height(), 4096);
  EXPECT_EQ(texture.GetPixel32(4095, 0), (Color32{128, 128, 128, 255}));
}

// Outside bytes that are damaged, hostile or of another format: each gives a reason and leaves
// the texture as it was. The sizes claimed in headers are refused before anything is allocated
// for them, so the reason names the check that refused.
TEST(Texture2D, BytesThatAreNoImageLeaveTheTextureUnchangedWithAReason) {
  using Bytes = std::vector<std::uint8_t>;
  const Bytes png(TestImages::kRedOverBluePng.begin(), TestImages::kRedOverBluePng.end());
  Bytes badCrc = png;
  // The signature and header chunk take 33 bytes and the next chunk's length and type 8 more, so
  // its data starts at 41. A different source image could move that data and make this index hit
  // something else.
  badCrc[45] ^= 0xFF;  // inside the image data: its chunk's check fails
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // 4096 x 4096 is exactly at the pixel cap, so it passes that check and is refused for its byte
  // count instead. A bare "PNG: " or "JPEG: " pins down which decoder refused, not the wording
  // that follows.
  const Case cases[] = {
      {"empty", {}, "not a PNG or JPEG file"},
      {"three bytes", {0x00, 0x01, 0x02}, "not a PNG or JPEG file"},
      {"bitmap", {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}, "not a PNG or JPEG file"},
      {"PNG cut inside its header", Bytes(png.begin(), png.begin() + 20), "PNG: "},
      {"PNG cut inside its data", Bytes(png.begin(), png.begin() + 50), "PNG: "},
      {"PNG with a damaged chunk", badCrc, "PNG: "},
      {"PNG header of 100000 x 1", Bytes(TestImages::kHugePngHeader.begin(), TestImages::kHugePngHeader.end()),
       "100000x1 pixels, over the cap"},
      {"PNG of 168 bytes claiming 8192 x 8192", TestImages::PngClaiming(8192, 8192), "8192x8192 pixels, over the cap"},
      {"PNG of 168 bytes claiming 4096 x 4096", TestImages::PngClaiming(4096, 4096),
       "4096x4096 pixels, more than its 168 bytes can hold"},
      {"PNG claiming 0 x 0", TestImages::PngClaiming(0, 0), "PNG: "},
      {"JPEG claiming 60000 x 60000", TestImages::JpegClaiming(60000, 60000), "60000x60000 pixels, over the cap"},
      {"JPEG claiming 65535 x 65535", TestImages::JpegClaiming(65535, 65535), "JPEG: "},  // libjpeg's own limit
      {"JPEG claiming 4096 x 4096", TestImages::JpegClaiming(4096, 4096),
       "4096x4096 pixels, more than its 673 bytes can hold"},
      {"JPEG whose scan ends early", TestImages::JpegClaiming(64, 64), "JPEG: "},
      {"JPEG cut inside its scan", TestImages::TruncatedJpeg(20), "JPEG: "},
      {"JPEG cut before its scan", TestImages::TruncatedJpeg(0), "JPEG: "},
      {"JPEG with a Huffman table of 1785 symbols", TestImages::JpegWithOversizedHuffmanTable(), "JPEG: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new texture for each case, with one red pixel as a marker, shows any partial change to
    // size or content.
    Texture2D texture(2, 1);
    texture.SetPixel32(0, 0, kRed);
    std::string error;
    EXPECT_FALSE(texture.LoadImage(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(texture.Width(), 2);
    EXPECT_EQ(texture.Height(), 1);
    EXPECT_EQ(texture.GetPixel32(0, 0), kRed);
    EXPECT_FALSE(texture.LoadImage(c.bytes)) << "the form without a reason";
  }
}

TEST(Color, HsvConvertsToRgbWithHueOneWrappingToRed) {
  struct Case {
    float h, s, v;
    Color expected;
  };
  // Hue 1 is the edge case: 1 * 6 gives sector 6, one past the last of the six, and must come out
  // as red like hue 0. With saturation 0 the hue has no effect and the result is grey at the given
  // value.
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
