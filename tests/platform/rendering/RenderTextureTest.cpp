#include "platform/rendering/RenderTexture.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/TestHooks.h"

using namespace Platform;

namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// Restores the active render target a test changed.
class RenderTextureTest : public ::testing::Test {
 protected:
  void TearDown() override { Platform::TestHooks::ResetAll(); }
};

// Left column red, right column blue.
Texture2D RedBlue() {
  Texture2D texture(2, 1);
  texture.SetPixel32(0, 0, kRed);
  texture.SetPixel32(1, 0, kBlue);
  return texture;
}

}  // namespace

TEST_F(RenderTextureTest, TemporariesAreCountedUntilReleased) {
  const int before = RenderTexture::TemporaryCount();
  auto a = RenderTexture::GetTemporary(4, 4, 0, RenderTextureFormat::Default, RenderTextureReadWrite::Linear);
  auto b = RenderTexture::GetTemporary(8, 2);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->ReadWrite(), RenderTextureReadWrite::Linear);
  EXPECT_EQ(RenderTexture::TemporaryCount(), before + 2);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(a);  // a second release does nothing
  RenderTexture::ReleaseTemporary(b);
  EXPECT_EQ(RenderTexture::TemporaryCount(), before);
}

TEST_F(RenderTextureTest, TemporaryOfABadSizeIsRefused) {
  LogCapture capture;
  EXPECT_EQ(RenderTexture::GetTemporary(0, 4), nullptr);
  EXPECT_EQ(RenderTexture::GetTemporary(4, Texture2D::kMaxSize + 1), nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Error, "No temporary render target"), 2);
}

TEST_F(RenderTextureTest, BlitCopiesOrScalesTheWholeSource) {
  Texture2D source = RedBlue();
  RenderTexture same(2, 1);
  Graphics::Blit(source, same);
  EXPECT_EQ(same.GetPixel32(0, 0), kRed);
  EXPECT_EQ(same.GetPixel32(1, 0), kBlue);

  RenderTexture wide(4, 2);
  Graphics::Blit(source, wide);
  EXPECT_EQ(wide.GetPixel32(0, 1), kRed) << "the outer quarter is the edge pixel";
  EXPECT_EQ(wide.GetPixel32(3, 0), kBlue);
}

TEST_F(RenderTextureTest, ReadPixelsCopiesFromTheActiveTargetInsideBothBounds) {
  auto target = std::make_shared<RenderTexture>(2, 1);
  Graphics::Blit(RedBlue(), *target);
  RenderTexture::SetActive(target);

  Texture2D copy(2, 2);
  copy.ReadPixels({-1, 0, 3, 1}, 0, 1);  // the column at -1 lies outside and is skipped
  EXPECT_EQ(copy.GetPixel32(0, 1), Color32{});
  EXPECT_EQ(copy.GetPixel32(1, 1), kRed);
  EXPECT_EQ(copy.GetPixel32(0, 0), Color32{});

  copy.ReadPixels({0, 0, 2, 1}, 1, 0);  // the second pixel would land past the right edge
  EXPECT_EQ(copy.GetPixel32(1, 0), kRed);
}

TEST_F(RenderTextureTest, ReadPixelsWithoutActiveTargetReadsNothing) {
  Texture2D copy(1, 1);
  copy.SetName("copy");
  LogCapture capture;
  copy.ReadPixels({0, 0, 1, 1}, 0, 0);
  EXPECT_EQ(copy.GetPixel32(0, 0), Color32{});
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "ReadPixels into 'copy' without an active render target"));
}

// A new target is transparent black everywhere, also when it takes the memory of one drawn into
// and dropped just before (small and large sizes: the heap and the system's fresh pages).
TEST_F(RenderTextureTest, ANewTargetIsTransparentBlackEvenInMemoryUsedBefore) {
  for (int size : {4, 700}) {
    SCOPED_TRACE(size);
    {
      RenderTexture used(size, size);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) used.SetPixel32(x, y, kRed);
    }
    const RenderTexture fresh(size, size);
    ASSERT_EQ(fresh.Pixels().size(), static_cast<std::size_t>(size) * size);
    std::size_t nonZero = 0;
    for (const Color32& c : fresh.Pixels()) nonZero += c != Color32{};
    EXPECT_EQ(nonZero, 0u);
  }
}
