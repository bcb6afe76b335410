/*
 * Checks that Sprite::Create keeps the texture, rectangle and pivot it is given, and that it
 * returns null and logs an error otherwise.
 */
#include "platform/rendering/Sprite.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/Log.h"

using namespace Platform;

TEST(Sprite, SpriteCoversARectangleOfItsTexture) {
  auto atlas = std::make_shared<Texture2D>(64, 32);
  auto sprite = Sprite::Create(atlas, {32, 0, 32, 32}, {0, 1});
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->Texture(), atlas);
  EXPECT_EQ(sprite->Rect(), (Rect{32, 0, 32, 32}));
  EXPECT_EQ(sprite->Pivot(), (Vector2{0, 1}));
}

TEST(Sprite, RectangleThatDoesNotFitIsRefused) {
  auto atlas = std::make_shared<Texture2D>(64, 32);
  atlas->SetName("atlas");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Rect{60, 0, 10, 10} starts inside but ends at 70, past the width of 64. NaN makes every
  // ordered comparison false, so a check that only looks for values out of range would let it
  // through.
  for (Rect bad : {Rect{-1, 0, 10, 10}, Rect{0, 0, 65, 32}, Rect{60, 0, 10, 10}, Rect{0, 0, 0, 10},
                   Rect{0, 0, 10, -5}, Rect{nan, 0, 10, 10}}) {
    SCOPED_TRACE(::testing::Message() << bad.x << "," << bad.y << "," << bad.width << "," << bad.height);
    LogCapture capture;
    EXPECT_EQ(Sprite::Create(atlas, bad), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "does not fit texture 'atlas'"));
  }
  LogCapture capture;
  EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "needs a texture"));
}
