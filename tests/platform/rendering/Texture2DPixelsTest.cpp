/*
 * Covers the pixel operations of Texture2D: block reads, PNG encoding, resizing and bilinear
 * sampling. Sample() builds a small picture whose rows and top-right corner differ, so a flipped
 * or shifted read shows up. Block reads report failure by throwing, while encoding returns an
 * empty result and logs an error.
 */
#include "platform/rendering/Texture2D.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Log.h"

using namespace Platform;

namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// 3 x 2: the bottom row red, the top row blue, the top-right pixel transparent.
Texture2D Sample() {
  Texture2D texture(3, 2);
  texture.SetName("sample");
  for (int x = 0; x < 3; ++x) {
    texture.SetPixel32(x, 0, kRed);
    texture.SetPixel32(x, 1, kBlue);
  }
  texture.SetPixel32(2, 1, Color32{});
  return texture;
}

}  // namespace

TEST(Texture2DPixels, BlockReadGivesRowsFromTheBottomUp) {
  Texture2D texture = Sample();
  // Columns 1 and 2 of the bottom row are red and red; those of the top row are blue and
  // transparent.
  EXPECT_EQ(texture.GetPixels32(1, 0, 2, 2), (std::vector<Color32>{kRed, kRed, kBlue, Color32{}}));
  EXPECT_TRUE(texture.GetPixels32(3, 2, 0, 0).empty()) << "an empty block at the far corner";
}

TEST(Texture2DPixels, BlockOutsideTheTextureIsRefused) {
  Texture2D texture = Sample();
  // The last two cases overflow an int if the check adds start and length: 2147483647 + 1 would
  // turn negative and seem to fit.
  for (auto [x, y, w, h] : {std::tuple{-1, 0, 1, 1}, {0, -1, 1, 1}, {2, 0, 2, 1}, {0, 1, 1, 2}, {0, 0, -1, 1},
                            {2147483647, 0, 1, 1}, {1, 1, 2147483647, 1}}) {
    SCOPED_TRACE(::testing::Message() << x << "," << y << "," << w << "," << h);
    EXPECT_THROW(texture.GetPixels32(x, y, w, h), std::out_of_range);
  }
}

TEST(Texture2DPixels, UnreadableOrPvrtcTextureRefusesCpuReadsAndPng) {
  Texture2D unreadable = Sample();
  unreadable.SetReadable(false);
  Texture2D pvrtc(4, 4, TextureFormat::PVRTC_RGBA4);
  Texture2D etc(4, 4, TextureFormat::ETC2_RGBA8);

  EXPECT_THROW(unreadable.GetPixels32(0, 0, 1, 1), std::runtime_error);
  EXPECT_THROW(pvrtc.GetPixels32(0, 0, 1, 1), std::runtime_error);
  EXPECT_NO_THROW(etc.GetPixels32(0, 0, 1, 1)) << "the CPU decodes every format but PVRTC";

  LogCapture capture;
  EXPECT_TRUE(unreadable.EncodeToPNG().empty());
  EXPECT_TRUE(pvrtc.EncodeToPNG().empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Cannot encode 'sample' as PNG: it is not readable"));
  // One message for each of the two textures.
  EXPECT_EQ(capture.Count(LogLevel::Error, "Cannot encode"), 2);
}

TEST(Texture2DPixels, ResizeResamplesThePixels) {
  Texture2D texture(2, 1);
  texture.SetPixel32(0, 0, kRed);
  texture.SetPixel32(1, 0, kBlue);
  ASSERT_TRUE(texture.Resize(4, 2));
  EXPECT_EQ(texture.Width(), 4);
  EXPECT_EQ(texture.Height(), 2);
  EXPECT_EQ(texture.GetPixel32(0, 0), kRed);
  EXPECT_EQ(texture.GetPixel32(3, 1), kBlue);
  // The centre of pixel 1 of 4 lies at 1.5 / 4 of the width, 0.75 source pixels in, between the
  // source centres at 0.5 and 1.5. Copying the nearest pixel would leave blue at 0.
  const Color32 between = texture.GetPixel32(1, 0);
  EXPECT_GT(between.r, between.b) << "nearer the red pixel";
  EXPECT_GT(between.b, 0);

  EXPECT_FALSE(texture.Resize(0, 5));
  EXPECT_EQ(texture.Width(), 4);
}

TEST(Texture2DPixels, BilinearSampleBlendsNeighbours) {
  Texture2D texture(2, 1);
  texture.SetPixel32(0, 0, Color32{0, 0, 0, 255});
  texture.SetPixel32(1, 0, Color32{255, 255, 255, 255});
  // Halfway across two pixels is equally far from both centres, so black and white mix to 0.5.
  EXPECT_NEAR(texture.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-3);
  EXPECT_NEAR(texture.GetPixelBilinear(0.0f, 0.5f).r, 0.0f, 1e-3);
  EXPECT_NEAR(texture.GetPixelBilinear(2.0f, 0.5f).r, 1.0f, 1e-3) << "clamped";
}
