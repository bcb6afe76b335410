// Image effects run as real passes of the window's renderer, and cameras draw into render
// textures that the UI shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ImageEffects.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/UI.h"
#include "tests/platform/window/WindowTestFixture.h"
#include "tests/support/PictureCheck.h"

using namespace Platform;

namespace {

// An effect of the test: its material, filled by the case, drawn through at each render.
class TestEffect : public ImageEffect {
 public:
  // Null until a case sets it; OnRenderImage then draws nothing, which the first frame of the
  // parameter test relies on.
  std::shared_ptr<Material> material;
  void OnRenderImage(RenderTexture& source, RenderTexture* destination) override {
    if (material) Graphics::Blit(source, destination, *material);
  }
};

// The channels differ clearly from each other and from the near-white wall, so a copied, inverted
// or mixed pixel can be told apart by its colour alone.
constexpr Color kBackground{0.2f, 0.4f, 0.8f, 1};

// A camera on a plain background, with a white unlit wall filling the left half of its view.
Camera* PlainCamera() {
  auto* object = SceneObject::Create("Main Camera");
  // The tests get this camera back through Camera::Main() to put their effect on its object.
  object->SetTag(Camera::kMainCameraTag);
  auto* camera = object->AddComponent<Camera>();
  camera->SetClearFlags(CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(kBackground);
  auto* wall = SceneObject::Create("Wall");
  // The box is 50 wide and centred at x = -25, so it spans -50 to 0 and its right edge falls on
  // the vertical midline of the view, pixel column 360 of 720.
  wall->Transform().SetPosition({-25, 0, 10});
  wall->AddComponent<MeshFilter>(Mesh::Box({50, 50, 0.1f}));
  // Unlit keeps the wall's colour free of lighting, so pixels can be compared with 0.95 within a
  // small tolerance.
  wall->AddComponent<MeshRenderer>(std::make_shared<Material>("Unlit", Color{0.95f, 0.95f, 0.95f, 1}));
  return camera;
}

}  // namespace

TEST_F(WindowTest, EveryImageEffectProgramCompilesAndIsSupported) {
  for (const char* name : {ImageEffectShaders::kDissolve, ImageEffectShaders::kDeform, ImageEffectShaders::kShockWave,
                           ImageEffectShaders::kDirectionalBlur, ImageEffectShaders::kInverter}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(window->ShaderCompiled(name));
    EXPECT_TRUE(Shader::Find(name)->IsSupported());
  }
  // Find gives an object even for an unknown name; support has to be asked of it, not read from a
  // null pointer.
  EXPECT_FALSE(Shader::Find("ImageEffects/Missing")->IsSupported());
}

TEST_F(WindowTest, ImageEffectsChangeThePictureAsTheirParametersSay) {
  // All three points lie on the middle row, 640 of 1280, so it doesn't matter which end rows are
  // counted from. The wall ends at column 360: left is well inside it, right well outside, and
  // nearEdge is background just 20 pixels past it.
  const Vector2 right{540, 640}, left{180, 640}, nearEdge{380, 640};
  struct Case {
    const char* name;
    const char* shader;
    std::function<void(Material&)> parameters;
    std::function<void(const PictureCheck&)> check;
  };
  // The checks capture the points above by reference, so the list must not outlive this test body.
  const std::vector<Case> cases = {
      {"no effect program: a plain copy", "ImageEffects/Missing", [](Material&) {},
       [&](const PictureCheck& p) {
         EXPECT_TRUE(p.Near(right, kBackground, 0.02f));
         EXPECT_TRUE(p.Near(left, {0.95f, 0.95f, 0.95f, 1}, 0.02f));
       }},
      {"inverter over the whole screen", ImageEffectShaders::kInverter,
       [](Material& m) {
         m.SetFloat("_Progress", 1);
         m.SetFloat("_screenW", 720);
         m.SetFloat("_screenH", 1280);
         m.SetFloat("_centerX", 0.5f);
         m.SetFloat("_centerY", 0.5f);
       },
       [&](const PictureCheck& p) {
         // Each channel becomes one minus itself: the background 0.2, 0.4, 0.8 turns into 0.8,
         // 0.6, 0.2, and the wall's 0.95 into 0.05.
         EXPECT_TRUE(p.Near(right, {0.8f, 0.6f, 0.2f, 1}, 0.02f));
         EXPECT_TRUE(p.Near(left, {0.05f, 0.05f, 0.05f, 1}, 0.02f));
       }},
      {"inverter not started", ImageEffectShaders::kInverter,
       [](Material& m) {
         m.SetFloat("_Progress", 0);
         m.SetFloat("_screenW", 720);
         m.SetFloat("_screenH", 1280);
       },
       [&](const PictureCheck& p) { EXPECT_TRUE(p.Near(right, kBackground, 0.02f)); }},
      {"dissolve done: all its colour", ImageEffectShaders::kDissolve,
       [](Material& m) {
         m.SetFloat("_Progress", 1);
         m.SetFloat("_Gradient", 1);
         m.SetVector("_Scale", {1, 1, 0, 0});
         m.SetColor("_DissolveColor", {1, 0.1f, 0.1f, 1});
       },
       [&](const PictureCheck& p) {
         // Wall and background must end up the same colour, which shows that nothing of the source
         // is left at progress 1.
         EXPECT_TRUE(p.Near(right, {1, 0.1f, 0.1f, 1}, 0.02f));
         EXPECT_TRUE(p.Near(left, {1, 0.1f, 0.1f, 1}, 0.02f));
       }},
      {"dissolve not started", ImageEffectShaders::kDissolve,
       [](Material& m) {
         m.SetFloat("_Progress", 0);
         m.SetFloat("_Gradient", 1);
         m.SetVector("_Scale", {1, 1, 0, 0});
         m.SetColor("_DissolveColor", {1, 0.1f, 0.1f, 1});
       },
       [&](const PictureCheck& p) { EXPECT_TRUE(p.Near(right, kBackground, 0.02f)); }},
      {"blur from the left edge smears the wall over the background", ImageEffectShaders::kDirectionalBlur,
       [](Material& m) {
         // The centre is on the left edge at half height, on the wall's side, so the smear carries
         // the wall's white rightwards across nearEdge.
         m.SetVector("_Center", {0, 0.5f, 0, 0});
         m.SetFloat("_Progress", 60);
       },
       [&](const PictureCheck& p) {
         const Color c = p.At(nearEdge);
         // Red is 0.2 in the background and 0.95 in the wall, so a value between 0.4 and 0.9 can
         // only be a mix; an even one would give 0.575.
         EXPECT_GT(c.r, kBackground.r + 0.2f) << "wall mixed in";
         EXPECT_LT(c.r, 0.9f) << "background still there";
       }},
  };
  PlainCamera();
  auto* effect = Camera::Main()->Owner()->AddComponent<TestEffect>();
  // An effect that draws nothing (no material yet) does not lose the picture.
  Frame();
  PictureCheck plain(window->ReadPixels());
  EXPECT_TRUE(plain.Near(right, kBackground, 0.02f));
  EXPECT_TRUE(plain.Near(nearEdge, kBackground, 0.02f));
  EXPECT_TRUE(plain.Near(left, {0.95f, 0.95f, 0.95f, 1}, 0.02f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new material for each case keeps parameters such as _Progress from carrying over into the
    // next one.
    effect->material = std::make_shared<Material>(c.shader);
    c.parameters(*effect->material);
    Frame();
    c.check(PictureCheck(window->ReadPixels()));
  }
}

namespace {

// A preview rig as the skin previews have: its own camera cleared to `background`, drawing into
// a 128 x 128 texture a ball in front of it, far from the main camera's view.
std::shared_ptr<RenderTexture> PreviewOfABall(Color background) {
  auto preview = std::make_shared<RenderTexture>(128, 128, 24);
  auto* rig = SceneObject::Create("PreviewCamera");
  rig->Transform().SetPosition({100, 0, 0});
  auto* camera = rig->AddComponent<Camera>();
  camera->SetClearFlags(CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(background);
  // The camera now draws into the texture instead of the window, and the caller gets the same
  // texture to show in the UI.
  camera->SetTargetTexture(preview);
  auto* ball = SceneObject::Create("PreviewBall");
  // The ball shares the rig's x and y and sits 3 units ahead, so it lands in the centre of the
  // texture and leaves the corners to the background.
  ball->Transform().SetPosition({100, 0, 3});
  ball->AddComponent<MeshFilter>(Mesh::Sphere(0.5f));
  ball->AddComponent<MeshRenderer>(std::make_shared<Material>("Unlit", Color{1, 0.5f, 0.1f, 1}));
  return preview;
}

}  // namespace

TEST_F(WindowTest, CameraDrawsIntoARenderTextureThatARawImageShows) {
  PlainCamera();
  auto preview = PreviewOfABall({0.9f, 0.2f, 0.7f, 1});

  auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
  auto* image = SceneObject::Create("Preview", canvas->Owner())->AddComponent<RawImage>();
  image->SetTexture(preview);
  image->GetRectTransform()->SetSizeDelta({300, 300});
  Frames(2);
  PictureCheck picture(window->ReadPixels());
  const Rect area = ScreenRect(*image->GetRectTransform());
  // Ten pixels in from the corner is still inside the preview but clear of the ball.
  EXPECT_TRUE(picture.Near({area.x + 10, area.y + 10}, {0.9f, 0.2f, 0.7f, 1}, 0.03f)) << "the preview's background";
  EXPECT_TRUE(picture.Near({area.x + area.width / 2, area.y + area.height / 2}, {1, 0.5f, 0.1f, 1}, 0.03f))
      << "the ball in the middle of the preview";
  EXPECT_TRUE(picture.Near({20, 640}, {0.95f, 0.95f, 0.95f, 1}, 0.03f)) << "the main camera around it";
}

TEST_F(WindowTest, APreviewClearedTransparentShowsTheUiUnderItAroundItsModel) {
  PlainCamera();
  // With alpha 0 in the clear colour, the texels the ball doesn't cover stay transparent; an
  // opaque clear would put a black square over the card.
  auto preview = PreviewOfABall({0, 0, 0, 0});

  // A card under the preview, as a shop cell or the chest room's best prize.
  auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
  auto* card = SceneObject::Create("Card", canvas->Owner())->AddComponent<Image>();
  card->SetColor({0.2f, 0.3f, 0.6f, 1});
  card->GetRectTransform()->SetSizeDelta({360, 360});
  // As a child of the card the preview is drawn over it, and at 300 against 360 it lies wholly
  // within it, so the point tested near its corner has the card right behind.
  auto* image = SceneObject::Create("Preview", card->Owner())->AddComponent<RawImage>();
  image->SetTexture(preview);
  image->GetRectTransform()->SetSizeDelta({300, 300});
  Frames(2);
  PictureCheck picture(window->ReadPixels());
  const Rect area = ScreenRect(*image->GetRectTransform());
  EXPECT_TRUE(picture.Near({area.x + 10, area.y + 10}, {0.2f, 0.3f, 0.6f, 1}, 0.03f)) << "the card around the ball";
  EXPECT_TRUE(picture.Near({area.x + area.width / 2, area.y + area.height / 2}, {1, 0.5f, 0.1f, 1}, 0.03f))
      << "the ball in the middle of the preview";
}

TEST_F(WindowTest, EffectProgramsOfTheGameRunAndOneThatFailsToCompileIsNotSupported) {
  // Effect programs are handed over when a window opens, so the fixture's window is closed and
  // replaced by one with the same size, which keeps the pixel positions valid.
  window.reset();
  // The capture must exist before Window::Open, as the compile error is logged while the window
  // opens.
  LogCapture log;
  WindowSettings settings;
  settings.width = 720;
  settings.height = 1280;
  settings.vsync = false;
  settings.frameLimit = 0;
  settings.effectPrograms = {
      {"Game/Broken", "#version 330 core\nthis is no shader;\n"},
      {"Game/Tint", "#version 330 core\nin vec2 vUv;\nuniform sampler2D _MainTex;\nuniform vec4 _Tint;\n"
                    "out vec4 outColor;\nvoid main() { outColor = texture(_MainTex, vUv) * _Tint; }\n"}};
  std::string error;
  // Stored in the fixture's member because Frame draws through it and TearDown closes it. A
  // program that doesn't compile must not make opening fail.
  window = Window::Open(settings, error);
  ASSERT_TRUE(window) << error;
  EXPECT_FALSE(Shader::Find("Game/Broken")->IsSupported());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Game/Broken did not compile, it is not supported"));
  EXPECT_TRUE(Shader::Find("Game/Tint")->IsSupported());
  // Programs added through the settings join the built-in ones and don't replace them.
  EXPECT_TRUE(Shader::Find(ImageEffectShaders::kInverter)->IsSupported());

  PlainCamera();
  auto* effect = Camera::Main()->Owner()->AddComponent<TestEffect>();
  const Vector2 right{540, 640};
  effect->material = std::make_shared<Material>("Game/Tint");
  effect->material->SetColor("_Tint", {0.5f, 0.5f, 0.5f, 1});
  Frame();
  // Half of the background's 0.2, 0.4, 0.8 is 0.1, 0.2, 0.4.
  EXPECT_TRUE(PictureCheck(window->ReadPixels()).Near(right, {0.1f, 0.2f, 0.4f, 1}, 0.02f)) << "tinted by half";
  // The broken one's passes copy the picture.
  effect->material = std::make_shared<Material>("Game/Broken");
  Frame();
  EXPECT_TRUE(PictureCheck(window->ReadPixels()).Near(right, kBackground, 0.02f));
}
