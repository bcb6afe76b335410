// The camera effects drawn by the window: each component's parameters reach the GPU program of
// its shader and change the picture on screen.
#include <gtest/gtest.h>

#include <memory>

#include "core/tools/DirectionalBlur.h"
#include "core/tools/Dissolve.h"
#include "core/tools/Inverter.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "tests/platform/window/WindowTestFixture.h"
#include "tests/support/PictureCheck.h"

using namespace Platform;

namespace {

constexpr Color kBackground{0.2f, 0.4f, 0.8f, 1};
constexpr Color kWall{0.95f, 0.95f, 0.95f, 1};

// A camera on a plain background with a white wall over the left half of its view; its object
// is inactive, so effects added to it are created with their fields set.
SceneObject* PlainCamera() {
  auto* object = SceneObject::Create("Main Camera");
  object->SetActive(false);
  auto* camera = object->AddComponent<Camera>();
  camera->SetClearFlags(CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(kBackground);
  auto* wall = SceneObject::Create("Wall");
  wall->Transform().SetPosition({-25, 0, 10});
  wall->AddComponent<MeshFilter>(Mesh::Box({50, 50, 0.1f}));
  wall->AddComponent<MeshRenderer>(std::make_shared<Material>("Unlit", kWall));
  return object;
}

using ImageEffectsOnScreenTest = WindowTest;

}  // namespace

TEST_F(ImageEffectsOnScreenTest, PopupBlurSmearsThePictureTowardsItsCentreOnScreen) {
  SceneObject* camera = PlainCamera();
  auto* blur = camera->AddComponent<FX::DirectionalBlur>();
  blur->shader = Shader::Find(ImageEffectShaders::kDirectionalBlur);
  blur->ScreenSpaceCenter = {0, 0.5f};
  blur->blurStrength = 1;
  blur->smoothTime = 0.05f;
  Device::Settings().screenDpi = 50;  // 50 hundredths: halfway to the centre at full progress
  camera->SetActive(true);
  ASSERT_TRUE(blur->Enabled());
  Frames(3);
  const Vector2 nearEdge{500, 640};
  EXPECT_TRUE(PictureCheck(window->ReadPixels()).Near(nearEdge, kBackground, 0.02f)) << "no blur at progress 0";
  blur->Progress = 1;
  Frames(30);  // half a second: the smoothing has reached it
  const Color seen = PictureCheck(window->ReadPixels()).At(nearEdge);
  // Its samples run halfway to the left edge: about half of them on the wall.
  EXPECT_GT(seen.r, kBackground.r + 0.2f) << "the wall smeared over the background";
  EXPECT_LT(seen.r, kWall.r - 0.2f) << "the background still shows";
}

TEST_F(ImageEffectsOnScreenTest, InverterAndDissolveChangeTheScreenAsTheirProgressSays) {
  SceneObject* camera = PlainCamera();
  auto* inverter = camera->AddComponent<Inverter>();
  inverter->shader = Shader::Find(ImageEffectShaders::kInverter);
  inverter->Center = {0.75f, 0.5f};
  auto* dissolve = camera->AddComponent<Dissolve>();
  dissolve->shader = Shader::Find(ImageEffectShaders::kDissolve);
  dissolve->DissolveColor = {1, 0.1f, 0.1f, 1};
  camera->SetActive(true);
  const Vector2 right{540, 640}, left{60, 640};

  // A small circle inverted around (0.75, 0.5): the right half's middle only.
  inverter->Progress = 0.05f;
  Frame();
  PictureCheck small(window->ReadPixels());
  EXPECT_TRUE(small.Near(right, {0.8f, 0.6f, 0.2f, 1}, 0.02f));
  EXPECT_TRUE(small.Near(left, kWall, 0.02f));
  // Then dissolved away into its colour, after the inversion (effects run in the order added).
  dissolve->Progress = 1;
  Frame();
  PictureCheck dissolved(window->ReadPixels());
  EXPECT_TRUE(dissolved.Near(right, {1, 0.1f, 0.1f, 1}, 0.02f));
  EXPECT_TRUE(dissolved.Near(left, {1, 0.1f, 0.1f, 1}, 0.02f));
}

TEST_F(ImageEffectsOnScreenTest, BlurWhoseProgramFailsToCompileSaysShaderNotSupportedAndNeverDraws) {
  window.reset();
  LogCapture log;  // the compiler's complaint, and the blur's
  WindowSettings settings;
  settings.vsync = false;
  settings.frameLimit = 0;
  settings.effectPrograms = {{"Game/Blur", "#version 330 core\nnot a shader\n"}};
  std::string error;
  window = Window::Open(settings, error);
  ASSERT_TRUE(window) << error;
  SceneObject* camera = PlainCamera();
  auto* blur = camera->AddComponent<FX::DirectionalBlur>();
  blur->shader = Shader::Find("Game/Blur");
  blur->Progress = 1;
  blur->blurStrength = 1;
  camera->SetActive(true);
  EXPECT_FALSE(blur->Enabled());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Shader not supported"));
  Frames(3);
  EXPECT_EQ(blur->material, nullptr);
  EXPECT_TRUE(PictureCheck(window->ReadPixels()).Near({window->Width() * 0.75f, window->Height() * 0.5f}, kBackground, 0.02f));
}
