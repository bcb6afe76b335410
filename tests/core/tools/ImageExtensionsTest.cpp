/*
 * Checks the conversions between sprites, textures, render targets and encoded bytes against a
 * tiny atlas whose pixels carry their own coordinates. Cutting out a sprite either hands back the
 * texture itself, copies pixels directly, or reads them back through a temporary render target
 * when decompression is allowed. Most failures give null and an error in the log; GetBytes throws
 * instead, and Colorize returns its input. Rescale works on the texture in place, so everything
 * sharing that texture sees the change.
 */
#include "core/tools/ImageExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/tools/ValueExtension.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "tests/support/TestImages.h"

using namespace Selvik::Tools::Extensions;
using Platform::Color;
using Platform::Color32;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::Rect;
using Platform::RenderTexture;
using Platform::Sprite;
using Platform::Texture2D;
using Platform::TextureFormat;

namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// A 4 x 2 atlas: each pixel's red channel is its x, its green channel its y, and it is opaque.
std::shared_ptr<Texture2D> Atlas(TextureFormat format = TextureFormat::RGBA32) {
  // Pixels can be set and read directly whatever the format, which lets a PVRTC atlas serve as its
  // own expected result.
  auto atlas = std::make_shared<Texture2D>(4, 2, format);
  atlas->SetName("atlas");
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      atlas->SetPixel32(x, y, Color32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
  return atlas;
}

// The pixels of the atlas block (x, y, w, h), read straight from its memory.
std::vector<Color32> Block(const Texture2D& texture, int x, int y, int w, int h) {
  // Collects row by row with x running fastest, the order GetPixels32 is compared in. Block (1, 0,
  // 2, 2) gives (1,0), (2,0), (1,1), (2,1).
  std::vector<Color32> block;
  for (int row = y; row < y + h; ++row)
    for (int column = x; column < x + w; ++column) block.push_back(texture.GetPixel32(column, row));
  return block;
}

// Surrounds each test with a leak check on temporary render targets, so every path that reads
// back, including the failing ones, must release what it took.
class ImageExtensionsTest : public ::testing::Test {
 protected:
  // Takes the count as it stands instead of assuming zero, so a leftover from elsewhere is not
  // blamed on this test.
  void SetUp() override { temporaries = RenderTexture::TemporaryCount(); }
  void TearDown() override {
    EXPECT_EQ(RenderTexture::TemporaryCount(), temporaries) << "every temporary render target is given back";
    // The active target is global state; a test that sets one must not pass it on to the next.
    RenderTexture::SetActive(nullptr);
  }
  int temporaries = 0;
};

}  // namespace

TEST_F(ImageExtensionsTest, SpriteOverItsWholeTextureGivesThatVeryTexture) {
  auto atlas = Atlas();
  // The rectangle equals the full 4 x 2 texture, so no copy is made and the caller shares the
  // atlas. Changing the result would change the atlas.
  auto sprite = Sprite::Create(atlas, {0, 0, 4, 2});
  EXPECT_EQ(ImageExtensions::GetSpecificTexture(sprite), atlas);
}

TEST_F(ImageExtensionsTest, AtlasSpriteGivesANewTextureWithItsPixels) {
  auto atlas = Atlas();
  auto sprite = Sprite::Create(atlas, {1, 0, 2, 2});
  auto texture = ImageExtensions::GetSpecificTexture(sprite);
  ASSERT_NE(texture, nullptr);
  EXPECT_NE(texture, atlas);
  EXPECT_EQ(texture->Width(), 2);
  EXPECT_EQ(texture->Height(), 2);
  EXPECT_EQ(texture->GetPixels32(), Block(*atlas, 1, 0, 2, 2));
}

TEST_F(ImageExtensionsTest, SpriteAsWideAsItsTextureButLowerIsCopied) {
  auto atlas = Atlas();
  // Same width as the atlas but only its row y = 1. A test of the width alone would hand back both
  // rows.
  auto sprite = Sprite::Create(atlas, {0, 1, 4, 1});
  auto texture = ImageExtensions::GetSpecificTexture(sprite);
  ASSERT_NE(texture, nullptr);
  EXPECT_NE(texture, atlas) << "the whole rectangle decides, not the width alone";
  EXPECT_EQ(texture->GetPixels32(), Block(*atlas, 0, 1, 4, 1));
}

TEST_F(ImageExtensionsTest, PvrtcSpriteIsRefusedUnlessItMayBeDecompressed) {
  auto atlas = Atlas(TextureFormat::PVRTC_RGBA4);
  auto sprite = Sprite::Create(atlas, {2, 0, 2, 2});
  {
    // Limited to this block so that only the refusal is captured. Comparing the whole list also
    // demands that exactly one error is logged.
    LogCapture capture;
    EXPECT_EQ(ImageExtensions::GetSpecificTexture(sprite, false), nullptr);
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{"Sprite's texture 'atlas' is compressed!"});
  }
  auto texture = ImageExtensions::GetSpecificTexture(sprite, true);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetPixels32(), Block(*atlas, 2, 0, 2, 2)) << "read back through a render target";
}

TEST_F(ImageExtensionsTest, UnreadableTextureGivesNoneWithoutALogLine) {
  auto atlas = Atlas();
  atlas->SetReadable(false);
  auto sprite = Sprite::Create(atlas, {0, 0, 2, 2});
  LogCapture capture;
  // Unlike a compressed texture, an unreadable one is refused silently, so callers have only the
  // null to go by.
  EXPECT_EQ(ImageExtensions::GetSpecificTexture(sprite), nullptr);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(ImageExtensions::GetSpecificTexture(nullptr), nullptr);
}

TEST_F(ImageExtensionsTest, SpriteLargerThanItsShrunkTextureReadsNothingOutside) {
  auto atlas = Atlas();
  auto sprite = Sprite::Create(atlas, {2, 0, 2, 2});
  // The sprite still begins at x = 2, while the shrunk texture has only columns 0 and 1. The
  // direct copy gives null, but the read-back still returns a texture, with empty pixels.
  atlas->Resize(2, 1);
  EXPECT_EQ(ImageExtensions::GetSpecificTexture(sprite), nullptr);
  auto readBack = ImageExtensions::DecompressTexture2D(sprite);
  ASSERT_NE(readBack, nullptr);
  for (Color32 pixel : readBack->GetPixels32()) EXPECT_EQ(pixel, Color32{}) << "outside the texture: nothing read";
}

TEST_F(ImageExtensionsTest, ReadBackServesSpritesTexturesAndRectangles) {
  auto atlas = Atlas();
  auto sprite = Sprite::Create(atlas, {1, 1, 3, 1});
  // A sprite is read back by its own rectangle, the Full variant takes the sprite's whole texture,
  // and a texture is read whole unless a rectangle is passed.
  EXPECT_EQ(ImageExtensions::DecompressTexture2D(sprite)->GetPixels32(), Block(*atlas, 1, 1, 3, 1));
  EXPECT_EQ(ImageExtensions::DecompressFullTexture2D(sprite)->GetPixels32(), atlas->GetPixels32());
  EXPECT_EQ(ImageExtensions::DecompressTexture2D(atlas)->GetPixels32(), atlas->GetPixels32());
  EXPECT_EQ(ImageExtensions::DecompressTexture2D(atlas, Rect{0, 0, 1, 2})->GetPixels32(), Block(*atlas, 0, 0, 1, 2));

  // The null pointers are typed because a bare nullptr would fit the sprite and the texture
  // overload equally well.
  EXPECT_EQ(ImageExtensions::DecompressTexture2D(std::shared_ptr<Sprite>()), nullptr);
  EXPECT_EQ(ImageExtensions::DecompressTexture2D(std::shared_ptr<Texture2D>()), nullptr);
  EXPECT_EQ(ImageExtensions::DecompressFullTexture2D(nullptr), nullptr);
  LogCapture capture;
  // A zero width is an error that names the size and the texture, not an empty result.
  EXPECT_EQ(ImageExtensions::DecompressTexture2D(atlas, Rect{0, 0, 0, 2}), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Cannot read back 0x2 pixels of 'atlas'"));
}

TEST_F(ImageExtensionsTest, ReadBackRestoresTheActiveRenderTarget) {
  auto screen = std::make_shared<RenderTexture>(1, 1);
  // Reading back has to change the active target for a while. Making one active first shows that
  // the previous target is restored, and not simply cleared.
  RenderTexture::SetActive(screen);
  ImageExtensions::DecompressTexture2D(Atlas());

  auto target = std::make_shared<RenderTexture>(2, 1);
  // Only the second pixel is written; the first must come back as an empty Color32, which also
  // fixes the order of the columns.
  target->SetPixel32(1, 0, kBlue);
  auto texture = ImageExtensions::GetTexture2D(target);
  EXPECT_EQ(RenderTexture::Active(), screen);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetPixels32(), (std::vector<Color32>{Color32{}, kBlue}));
  EXPECT_EQ(ImageExtensions::GetTexture2D(nullptr), nullptr);
}

TEST_F(ImageExtensionsTest, ColorizeMultipliesColourAndKeepsAlpha) {
  auto texture = std::make_shared<Texture2D>(2, 1);
  // Alphas of 128 and 3 make any mixing with the tint's alpha visible.
  texture->SetPixel32(0, 0, Color32{200, 100, 50, 128});
  texture->SetPixel32(1, 0, Color32{255, 255, 255, 3});

  auto white = ImageExtensions::Colorize(texture, Color::White());
  ASSERT_NE(white, texture);
  EXPECT_EQ(white->GetPixels32(), texture->GetPixels32());

  auto red = ImageExtensions::Colorize(texture, Color{1, 0, 0, 0.5f});
  // Each colour channel is multiplied by the tint: 200 * 1 = 200, 100 * 0 = 0, 50 * 0 = 0. The
  // tint's alpha of 0.5 is ignored, so 128 stays 128 and does not become 64.
  EXPECT_EQ(red->GetPixels32(), (std::vector<Color32>{Color32{200, 0, 0, 128}, Color32{255, 0, 0, 3}}));
  EXPECT_EQ(ImageExtensions::Colorize(nullptr, Color::White()), nullptr);
}

TEST_F(ImageExtensionsTest, ColorizeOfAnUnreadableTextureLogsAndGivesItBack) {
  auto texture = Atlas();
  texture->SetReadable(false);
  LogCapture capture;
  // The result is the input itself and not null, so a caller can tell the failure only from the
  // log or by comparing pointers.
  EXPECT_EQ(ImageExtensions::Colorize(texture, Color::Red()), texture);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Texture 'atlas' is not readable"));
}

TEST_F(ImageExtensionsTest, BytesAreThePngOfTheTexture) {
  auto atlas = Atlas();
  std::vector<std::uint8_t> png = ImageExtensions::GetBytes(atlas);
  // PNG is lossless, so after encoding and loading the pixels must match exactly.
  auto loaded = ImageExtensions::LoadTexture(png);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetPixels32(), atlas->GetPixels32());
}

TEST_F(ImageExtensionsTest, TextureThatCannotBeEncodedRaises) {
  auto unreadable = Atlas();
  unreadable->SetReadable(false);
  // Three ways to fail: pixels that cannot be read, a compressed format and no texture at all. All
  // raise the same text.
  for (const auto& texture : {unreadable, Atlas(TextureFormat::PVRTC_RGB4), std::shared_ptr<Texture2D>()}) {
    // A new capture for each texture, so the count of one error applies to each failure
    // separately.
    LogCapture capture;
    try {
      ImageExtensions::GetBytes(texture);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Problem with image. Go to the Console to get details.");
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 1) << "the details are in the log";
  }
}

TEST_F(ImageExtensionsTest, LoadTextureRefusesWhatIsNoImageOrTooLarge) {
  EXPECT_EQ(ImageExtensions::LoadTexture({}), nullptr);
  auto decoded = ImageExtensions::LoadTexture(TestImages::kRedOverBluePng);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->Width(), 1);
  EXPECT_EQ(decoded->Height(), 2);

  // The reason is only a fragment to look for in the log, so the wording around it may change.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // Both limits matter. 100000 x 1 has few pixels but breaks the limit of 8192 a side; 8192 x 8192
  // keeps to that limit, yet its 67108864 pixels exceed the 16777216 allowed in all.
  const Case cases[] = {
      {"garbage", {1, 2, 3, 4}, "4 bytes give no texture: not a PNG or JPEG file"},
      {"PNG header of 100000 x 1", {TestImages::kHugePngHeader.begin(), TestImages::kHugePngHeader.end()},
       "100000x1 pixels, over the cap of 8192 a side and 16777216 in all"},
      {"PNG of 168 bytes claiming 8192 x 8192", TestImages::PngClaiming(8192, 8192), "8192x8192 pixels, over the cap"},
      {"JPEG with a Huffman table of 1785 symbols", TestImages::JpegWithOversizedHuffmanTable(), "JPEG: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    EXPECT_EQ(ImageExtensions::LoadTexture(c.bytes), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.reason));
  }
}

TEST_F(ImageExtensionsTest, RescaleResamplesTheTextureInPlace) {
  struct Case {
    RESCALE_MODE mode;
    int width, height;
    int expectedWidth, expectedHeight;
  };
  // The 4 x 2 texture keeps its shape: FIT takes the smaller of the two scales, COVER the larger.
  // For 8 x 8 the scales are 2 and 4, giving 8 x 4 or 16 x 8. FIT into 3 x 100 scales by 0.75, and
  // the height of 1.5 becomes 1. COVER of 2 x 2 scales by 1 and leaves the size alone.
  for (Case c : {Case{RESCALE_MODE::FIT, 8, 8, 8, 4}, Case{RESCALE_MODE::COVER, 8, 8, 16, 8},
                 Case{RESCALE_MODE::FIT, 3, 100, 3, 1}, Case{RESCALE_MODE::COVER, 2, 2, 4, 2}}) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " " << c.width << "x" << c.height);
    auto texture = std::make_shared<Texture2D>(4, 2);
    // The left half is red and the right half blue, so the outer corners keep pure colours at any
    // of the sizes tried.
    for (int y = 0; y < 2; ++y) {
      texture->SetPixel32(0, y, kRed);
      texture->SetPixel32(1, y, kRed);
      texture->SetPixel32(2, y, kBlue);
      texture->SetPixel32(3, y, kBlue);
    }
    EXPECT_EQ(ImageExtensions::Rescale(texture, c.width, c.height, c.mode), texture);
    EXPECT_EQ(texture->Width(), c.expectedWidth);
    EXPECT_EQ(texture->Height(), c.expectedHeight);
    EXPECT_EQ(texture->GetPixel32(0, 0), kRed) << "the pixels follow the new size";
    EXPECT_EQ(texture->GetPixel32(c.expectedWidth - 1, c.expectedHeight - 1), kBlue);
  }
}

TEST_F(ImageExtensionsTest, RescaleToNoValidSizeKeepsTheTexture) {
  auto texture = Atlas();
  LogCapture capture;
  // A zero side and an oversized request are both refused, with one error each, and leave the
  // texture at its old size.
  ImageExtensions::Rescale(texture, 0, 10);
  ImageExtensions::Rescale(texture, 100000, 100000);
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(capture.Count(LogLevel::Error, "gives no valid size"), 2);
  EXPECT_EQ(ImageExtensions::Rescale(std::shared_ptr<Texture2D>(), 4, 4), nullptr);
}

TEST_F(ImageExtensionsTest, RescaledSpriteCoversTheWholeRescaledTexture) {
  auto atlas = Atlas();
  // The sprite covers only half of the atlas, but the whole atlas is resized, from 4 x 2 to 8 x 4.
  // The new sprite therefore shows more than the old one did.
  auto sprite = ImageExtensions::Rescale(Sprite::Create(atlas, {0, 0, 2, 2}), 8, 8);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->Texture(), atlas);
  EXPECT_EQ(atlas->Width(), 8);
  EXPECT_EQ(atlas->Height(), 4);
  EXPECT_EQ(sprite->Rect(), (Rect{0, 0, 8, 4})) << "the texture's real size, not the 8 x 8 asked for";
  EXPECT_EQ(sprite->Pivot(), ImageExtensions::PIVOT);
}

TEST_F(ImageExtensionsTest, BytesBecomeTexturesAndSpritesOfTheImagesSize) {
  // The 64 x 64 passed in does not decide the size; the decoded image is 1 x 2 and the sprite's
  // rectangle follows it.
  auto sprite = ValueExtension::ToSprite(TestImages::kRedOverBluePng, 64, 64);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->Rect(), (Rect{0, 0, 1, 2}));
  EXPECT_EQ(sprite->Pivot(), ValueExtension::centeredPivot);
  // Rows count from the bottom, so the upper, red pixel is at y = 1.
  EXPECT_EQ(sprite->Texture()->GetPixel32(0, 1), kRed);

  LogCapture capture;
  EXPECT_EQ(ValueExtension::ToTexture2D({}, 4, 4), nullptr);
  EXPECT_EQ(ValueExtension::ToSprite(TestImages::kHugePngHeader, 4, 4), nullptr);
  // Empty bytes and an oversized header each log one error, and the sprite conversion adds none of
  // its own.
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}
