// Light and RenderSettings: the scene's sun (a directional light along its object's forward)
// and the scene-wide look: the sky (a skybox material, or a plain colour), ambient light and
// fog. Water is a surface with a material of its own (a renderer like any other).
//
//   auto* sun = Platform::SceneObject::Create("Sun")->AddComponent<Platform::Light>();
//   sun->Transform().SetLocalEulerAngles({50, -30, 0});
//   Platform::RenderSettings::SetSkybox(skyMaterials[1]);   // the biome's sky
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/rendering/Color.h"
#include "platform/scene3d/Material.h"

namespace Platform {

enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
 public:
  Light() = default;
  Light(const Light& other) = default;
  ~Light() override;

  // The first enabled light (the sun), nullptr when none.
  static Light* Main();

  Color LightColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  float Intensity() const { return _intensity; }
  void SetIntensity(float intensity) { _intensity = intensity < 0 ? 0 : intensity; }
  LightShadows Shadows() const { return _shadows; }
  void SetShadows(LightShadows shadows) { _shadows = shadows; }
  // The direction the light travels (its object's forward), unit length.
  Vector3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Color _color{1, 0.96f, 0.88f, 1};
  float _intensity = 1;
  LightShadows _shadows = LightShadows::Soft;
};

namespace RenderSettings {

// The sky material (nullptr: the sky colour is drawn plain).
MaterialPtr Skybox();
void SetSkybox(MaterialPtr skybox);
// The skybox's colour when there is one, else the sky colour set here.
Color SkyColor();
void SetSkyColor(Color color);
Color AmbientLight();
void SetAmbientLight(Color color);

bool Fog();
void SetFog(bool on);
Color FogColor();
void SetFogColor(Color color);
// Linear fog between these distances from the camera (metres).
float FogStartDistance();
float FogEndDistance();
void SetFogDistances(float start, float end);

#ifdef PARVENZA_TEST_HOOKS
// Tests: the defaults again.
void ResetForTests();
#endif

}  // namespace RenderSettings

}  // namespace Platform
