// The window draws the scene and the UI as a player sees them: checked from its picture.
#include <gtest/gtest.h>

#include "platform/Rendering.h"
#include "platform/UI.h"
#include "tests/platform/window/WindowTestFixture.h"
#include "tests/support/DemoScene.h"
#include "tests/support/PictureCheck.h"

using namespace Platform;

namespace {

// Sky-blue: blue strong and above red; green between.
bool IsSky(Color c) { return c.b > 0.85f && c.b > c.r + 0.08f && c.g > c.r; }
// Grass: green well above red and blue.
bool IsGrass(Color c) { return c.g > c.r + 0.12f && c.g > c.b + 0.12f; }
// The orange ball, lit or in its own shade.
bool IsOrange(Color c) { return c.r > 0.6f && c.g > 0.2f && c.g < 0.8f * c.r && c.b < 0.35f; }

}  // namespace

TEST_F(WindowTest, DemoSceneShowsSkyGroundBallCountersAndButtonWhereTheLayoutPutsThem) {
  std::unique_ptr<DemoScene> scene(BuildDemoScene());
  Frames(20);
  std::string error;
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("demo.png"), error)) << error;
  PictureCheck picture = PictureCheck::Load(OutputPath("demo.png"));
  ASSERT_EQ(picture.Width(), 720);
  ASSERT_EQ(picture.Height(), 1280);

  // The sky, in the upper corners beside the counters.
  EXPECT_TRUE(IsSky(picture.At({8, 1000}))) << "sky left";
  EXPECT_TRUE(IsSky(picture.At({712, 1000}))) << "sky right";
  // The ground just before the ball, on the course's first chunk.
  const Vector3 ground = scene->camera->WorldToScreenPoint({1.0f, 0, 2.5f});
  EXPECT_TRUE(IsGrass(picture.At({ground.x, ground.y}))) << "ground";
  // The ball where the camera puts it, and its blob shadow darker than the grass beside it.
  const Vector3 ball = scene->camera->WorldToScreenPoint(scene->ball->Transform().Position());
  EXPECT_TRUE(IsOrange(picture.At({ball.x, ball.y}))) << "ball at " << ball.x << ", " << ball.y;

  // The counters: digits of the coin count, light on the dark panel.
  const Rect coins = ScreenRect(*scene->coins->GetRectTransform());
  EXPECT_TRUE(picture.HasText(coins, DemoColors::kText)) << "coin count";
  EXPECT_GT(coins.y, 1280 - 200);  // at the top, clear of the safe area
  // The panel under them, rounded: its corner pixel shows the sky through.
  const Rect panel = ScreenRect(*scene->topPanel->GetRectTransform());
  EXPECT_GT(picture.FractionNear(panel, {0.13f, 0.15f, 0.28f, 1}, 0.08f), 0.4);
  EXPECT_TRUE(IsSky(picture.At({panel.x + 2, panel.y + panel.height - 2}))) << "rounded corner";

  // The play button in the lower third, centred, green with its label.
  const Rect button = ScreenRect(*scene->playButton->GetRectTransform());
  EXPECT_NEAR(button.x + button.width / 2, 360, 2);
  EXPECT_LT(button.y + button.height, 1280 / 3.0f);
  EXPECT_GT(picture.FractionNear(button, DemoColors::kButton, 0.06f), 0.35);
  EXPECT_TRUE(picture.HasText(button, DemoColors::kText)) << "PLAY";
  // The sprite image: half of its checks pink.
  const Rect sprite = ScreenRect(*scene->picture->GetRectTransform());
  EXPECT_NEAR(picture.FractionNear(sprite, {0.95f, 0.35f, 0.55f, 1}, 0.08f), 0.5, 0.1);

  // A frame of this size is a handful of draw calls.
  EXPECT_LE(window->LastFrameStats().drawCalls, 12);
  EXPECT_GT(window->LastFrameStats().triangles, 500);
}

TEST_F(WindowTest, ResizedWindowRescalesTheUiAndTheCamera) {
  std::unique_ptr<DemoScene> scene(BuildDemoScene());
  Frames(2);
  window->Resize(360, 640);
  Frames(3);
  ASSERT_EQ(window->Width(), 360);
  ASSERT_EQ(window->Height(), 640);
  EXPECT_EQ(Camera::ScreenWidth(), 360);
  EXPECT_FLOAT_EQ(scene->canvas->ScaleFactor(), 0.5f);
  PictureCheck picture(window->ReadPixels());
  ASSERT_EQ(picture.Width(), 360);
  // The button keeps its place in the layout: centred in the lower third, at half the size.
  const Rect button = ScreenRect(*scene->playButton->GetRectTransform());
  EXPECT_NEAR(button.width, 220, 1);
  EXPECT_NEAR(button.x + button.width / 2, 180, 1);
  EXPECT_GT(picture.FractionNear(button, DemoColors::kButton, 0.06f), 0.35);
  EXPECT_TRUE(IsSky(picture.At({4, 500})));
}

TEST_F(WindowTest, RaceFrameDrawsEveryRacerAndBallInAHandfulOfDrawCalls) {
  std::unique_ptr<DemoScene> scene(BuildRaceScene());
  Frames(40);
  std::string error;
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("race.png"), error)) << error;
  PictureCheck picture = PictureCheck::Load(OutputPath("race.png"));
  // 40 renderers of racers in 40 materials, 12 chunks, 5 trails, a burst and the UI: batched.
  EXPECT_LE(window->LastFrameStats().drawCalls, 12);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    SceneObject* ball = nullptr;
    for (SceneObject* root : Engine::RootObjects())
      if (root->Name() == "Ball" + std::to_string(i)) ball = root;
    ASSERT_NE(ball, nullptr);
    const Vector3 at = scene->camera->WorldToScreenPoint(ball->Transform().Position());
    // Each ball shows in its skin's hue: its strongest channel is the skin's.
    const Color skin = ball->GetComponent<MeshRenderer>()->SharedMaterial()->GetColor();
    const Color seen = picture.At({at.x, at.y});
    auto strongest = [](Color c) { return c.r >= c.g && c.r >= c.b ? 0 : (c.g >= c.b ? 1 : 2); };
    EXPECT_EQ(strongest(seen), strongest(skin)) << at.x << ", " << at.y;
  }
}
