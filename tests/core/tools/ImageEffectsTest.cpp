// The camera effects: the values each writes into its material after a render, read from a
// recording pass that copies the material as it was at the blit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tools/Deform.h"
#include "core/tools/DirectionalBlur.h"
#include "core/tools/Dissolve.h"
#include "core/tools/Inverter.h"
#include "core/tools/ShockWave.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

using Platform::Material;
using Platform::RenderTexture;
using Platform::SceneObject;
using Platform::Vector4;

namespace {

// One blit as the pass handler saw it. The material is held by value, so whatever an effect writes
// later does not alter an earlier record.
struct RecordedPass {
  Material material;
  // Null means that the effect drew to the screen.
  RenderTexture* destination;
};

// Replaces the drawing with a handler that records each blit, so the effects can be checked
// without a GPU. Tests add an effect to an object with a camera, render, and then read the
// recorded passes.
class ImageEffectsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Device::ResetForTests();
    // The handler captures this fixture, so TearDown has to remove it before the fixture goes
    // away. A blit without a material fails the test and is not recorded, because the assertion
    // leaves the lambda early.
    Platform::Graphics::SetPassHandler([this](RenderTexture&, RenderTexture* destination, const Material* material) {
      ASSERT_NE(material, nullptr);
      passes.push_back({*material, destination});
    });
    cameraObject = SceneObject::Create("Main Camera");
    cameraObject->AddComponent<Platform::Camera>();
  }
  void TearDown() override {
    Platform::Graphics::SetPassHandler(nullptr);
    // One test makes every shader unsupported; clearing the query keeps that from reaching the
    // tests that follow.
    Platform::Shader::SetSupportQuery(nullptr);
    EngineTest::TearDown();
    Platform::Device::ResetForTests();
  }

  // The camera's render: each enabled effect draws the picture to the screen.
  void Render() {
    for (Platform::ImageEffect* effect : Platform::ImageEffect::OnCamera(*cameraObject->GetComponent<Platform::Camera>()))
      effect->OnRenderImage(picture, nullptr);
  }
  // Valid only after at least one recorded pass, since back() on an empty vector is undefined.
  const Material& LastPass() const { return passes.back().material; }

  SceneObject* cameraObject = nullptr;
  RenderTexture picture{8, 8};
  std::vector<RecordedPass> passes;
};

// Looks for the property first, so a misspelt or unwritten name fails as missing instead of being
// compared by value. The assertion leaves only this helper; the calling test goes on.
void ExpectVector(const Material& material, const char* name, Vector4 expected) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(material.HasProperty(name));
  const Vector4 v = material.GetVector(name);
  EXPECT_FLOAT_EQ(v.x, expected.x);
  EXPECT_FLOAT_EQ(v.y, expected.y);
  EXPECT_FLOAT_EQ(v.z, expected.z);
  EXPECT_FLOAT_EQ(v.w, expected.w);
}

void ExpectFloat(const Material& material, const char* name, float expected) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(material.HasProperty(name));
  EXPECT_FLOAT_EQ(material.GetFloat(name), expected);
}

}  // namespace

TEST_F(ImageEffectsTest, EachEffectWritesItsNamedParametersAndDrawsThroughItsShader) {
  auto mask = std::make_shared<Platform::Texture2D>(2, 2);
  struct Case {
    const char* name;
    const char* shader;
    // Runs while the object is still inactive, so the shader and all fields are in place before
    // the effect wakes. The check then receives the material recorded at the blit.
    std::function<void(SceneObject*, Platform::ShaderPtr)> add;
    std::function<void(const Material&)> check;
  };
  const std::vector<Case> cases = {
      {"Deform", Platform::ImageEffectShaders::kDeform,
       [&](SceneObject* o, Platform::ShaderPtr shader) {
         auto* e = o->AddComponent<Graphic::Deform>();
         e->shader = shader;
         e->Progress = 0.25f, e->Force = 0.5f, e->Gradient = 2, e->Offset = {1, 2}, e->Scale = {3, 4}, e->Mask = mask;
       },
       [&](const Material& m) {
         ExpectFloat(m, "_Gradient", 2);
         ExpectFloat(m, "_Force", 0.5f);
         ExpectFloat(m, "_Progress", 0.25f);
         // Two-component fields reach the shader as four-component vectors with z and w at zero.
         ExpectVector(m, "_Offset", {1, 2, 0, 0});
         ExpectVector(m, "_Scale", {3, 4, 0, 0});
         EXPECT_EQ(m.GetTexture("_DeformTexture"), mask);
       }},
      {"ShockWave", Platform::ImageEffectShaders::kShockWave,
       [](SceneObject* o, Platform::ShaderPtr shader) {
         auto* e = o->AddComponent<Graphic::ShockWave>();
         e->shader = shader;
         e->Progress = 0.7f, e->Origin = {0.5f, 0.25f};
       },
       [](const Material& m) {
         ExpectFloat(m, "_Progress", 0.7f);
         // The defaults.
         ExpectFloat(m, "_Width", 0.1f);
         ExpectFloat(m, "_Force", 0.1f);
         ExpectVector(m, "_Origin", {0.5f, 0.25f, 0, 0});
       }},
      {"Inverter", Platform::ImageEffectShaders::kInverter,
       [](SceneObject* o, Platform::ShaderPtr shader) {
         auto* e = o->AddComponent<Inverter>();
         e->shader = shader;
         e->Progress = 0.4f, e->Center = {0.3f, 0.6f};
       },
       [](const Material& m) {
         ExpectFloat(m, "_Progress", 0.4f);
         // These two are not fields of the effect: they come from the 540 x 960 screen size set
         // before the loop.
         ExpectFloat(m, "_screenW", 540);
         ExpectFloat(m, "_screenH", 960);
         ExpectFloat(m, "_centerX", 0.3f);
         ExpectFloat(m, "_centerY", 0.6f);
       }},
      {"Dissolve", Platform::ImageEffectShaders::kDissolve,
       [&](SceneObject* o, Platform::ShaderPtr shader) {
         auto* e = o->AddComponent<Dissolve>();
         e->shader = shader;
         e->Progress = 0.6f, e->Gradient = 0.2f, e->Scale = {2, 2}, e->DissolveMask = mask;
         e->DissolveColor = {1, 0.5f, 0, 1};
       },
       [&](const Material& m) {
         ExpectFloat(m, "_Gradient", 0.2f);
         ExpectFloat(m, "_Progress", 0.6f);
         ExpectVector(m, "_Scale", {2, 2, 0, 0});
         EXPECT_EQ(m.GetTexture("_Mask"), mask);
         EXPECT_EQ(m.GetColor("_DissolveColor"), (Platform::Color{1, 0.5f, 0, 1}));
       }},
  };
  // Has to come before the renders, as the Inverter case expects exactly this size.
  Platform::Camera::SetScreenSize(540, 960);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the count of one pass below would hold for the first case only.
    passes.clear();
    auto* effectObject = SceneObject::Create(c.name);
    effectObject->AddComponent<Platform::Camera>();
    // The shader is set before the effect is created, as the template would.
    effectObject->SetActive(false);
    c.add(effectObject, Platform::Shader::Find(c.shader));
    effectObject->SetActive(true);
    // Looking up by the base type is enough because each case has its own object with a single
    // effect on it.
    auto* effect = effectObject->GetComponent<Platform::ImageEffect>();
    effect->OnRenderImage(picture, nullptr);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].material.ShaderName(), c.shader);
    EXPECT_EQ(passes[0].destination, nullptr);
    c.check(passes[0].material);
  }
  // The screen size is static and outlives the loop, so it is set again here and not left at 540 x
  // 960.
  Platform::Camera::SetScreenSize(720, 1280);
}

TEST_F(ImageEffectsTest, DissolveOffsetFollowsTheCameraWhateverItHeld) {
  cameraObject->Transform().SetPosition({3, 4, -10});
  auto* dissolve = cameraObject->AddComponent<Dissolve>();
  dissolve->PerspectiveFactor = 0.5f;
  // A value that must not survive: the render replaces it with the camera's x and y times
  // PerspectiveFactor, here (3, 4) * 0.5 = (1.5, 2). The camera's z of -10 plays no part.
  dissolve->Offset = {9, 9};
  Render();
  ASSERT_EQ(passes.size(), 1u);
  ExpectVector(LastPass(), "_Offset", {1.5f, 2, 0, 0});
  // The computed offset is also written back into the component, not just into the material.
  EXPECT_FLOAT_EQ(dissolve->Offset.x, 1.5f);
}

TEST_F(ImageEffectsTest, BlurScalesWithTheScreenDensityOr458WithoutOne) {
  struct Case {
    float reportedDpi;
    float usedDpi;
  };
  // Zero and negative densities both count as unknown and fall back to 458; a positive one is used
  // as reported.
  for (const Case c : {Case{0, 458}, Case{-5, 458}, Case{320, 320}}) {
    SCOPED_TRACE(c.reportedDpi);
    // Set before the object is activated, because the density is expected in the material as soon
    // as the blur wakes.
    Platform::Device::Settings().screenDpi = c.reportedDpi;
    passes.clear();
    auto* object = SceneObject::Create("Blur");
    object->SetActive(false);
    auto* blur = object->AddComponent<FX::DirectionalBlur>();
    blur->shader = Platform::Shader::Find(Platform::ImageEffectShaders::kDirectionalBlur);
    blur->blurStrength = 0.01f;
    blur->ScreenSpaceCenter = {0.5f, 0.5f};
    // Starts the smoothed value at its target, so the Step below moves nothing and the expected
    // product is exact.
    blur->actualProgress = 0.5f;
    blur->Progress = 0.5f;  // at rest: the smoothing leaves it where it is
    object->SetActive(true);
    ExpectFloat(*blur->material, "_ScreenDensity", c.usedDpi);
    Step();
    blur->OnRenderImage(picture, nullptr);
    ASSERT_EQ(passes.size(), 1u);
    // Progress times strength times density: 0.5 * 0.01 * 458 = 2.29 in the fallback cases and 0.5
    // * 0.01 * 320 = 1.6 in the last.
    ExpectFloat(LastPass(), "_Progress", 0.5f * 0.01f * c.usedDpi);
    ExpectVector(LastPass(), "_Center", {0.5f, 0.5f, 0, 0});
    Platform::Destroy(object);
  }
}

TEST_F(ImageEffectsTest, BlurWithoutSupportedShaderDisablesItselfAndNeverDraws) {
  Platform::Shader::SetSupportQuery([](std::string_view) { return false; });
  Platform::LogCapture log;
  // The shader is checked when the effect wakes, so the object stays inactive until the shader is
  // assigned.
  cameraObject->SetActive(false);
  auto* blur = cameraObject->AddComponent<FX::DirectionalBlur>();
  blur->shader = Platform::Shader::Find(Platform::ImageEffectShaders::kDirectionalBlur);
  cameraObject->SetActive(true);
  EXPECT_FALSE(blur->Enabled());
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Shader not supported"));
  // Rendering through the camera passes over disabled effects, so it alone would not show that the
  // blur itself refuses to draw. The direct call that follows does.
  Render();
  blur->OnRenderImage(picture, nullptr);  // even when called by hand
  EXPECT_TRUE(passes.empty());
}

TEST_F(ImageEffectsTest, BlurProgressJumpReachesTheShaderOverAboutSmoothTime) {
  cameraObject->SetActive(false);
  auto* blur = cameraObject->AddComponent<FX::DirectionalBlur>();
  blur->shader = Platform::Shader::Find(Platform::ImageEffectShaders::kDirectionalBlur);
  blur->smoothTime = 0.3f;
  blur->blurStrength = 1;
  cameraObject->SetActive(true);
  // With a strength of 1 and a density of 100 the shader receives 100 times the smoothed progress,
  // hence the division by 100 when sampling.
  Platform::Device::Settings().screenDpi = 100;
  blur->Progress = 1;
  std::vector<float> seen;
  for (int frame = 0; frame < 60; ++frame) {  // one second
    // Step advances the smoothing and Render then writes its result to the material; the other way
    // round each sample would lag one frame.
    Step();
    Render();
    seen.push_back(LastPass().GetFloat("_Progress") / 100);
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_LT(seen[0], 0.2f);  // the first frame gets a little of the jump
  // Index 17 is the 18th frame, and 18 / 60 s is 0.3 s, exactly smoothTime. The bounds are wide
  // because the smoothing only roughly arrives by then.
  EXPECT_GT(seen[17], 0.4f);  // by smoothTime, over half of it
  EXPECT_LT(seen[17], 0.8f);
  EXPECT_GT(seen[59], 0.97f);
  // The progress may approach its target at any pace but must never step back.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
}
