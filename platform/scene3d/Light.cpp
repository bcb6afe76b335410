/*
 * Tracks the enabled lights in one list and holds the scene-wide sky, ambient and fog values in
 * one static struct. OnEnable appends a light, while OnDisable and the destructor remove it, so
 * Main returns the light that has been enabled longest. Neither store has a lock.
 */
#include "platform/scene3d/Light.h"

#include <algorithm>
#include <vector>

#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace Platform {

namespace {
// Never destroyed: lights still in the scene at exit are deleted by the engine's own static
// teardown, which may run after this list's would have.
std::vector<Handle<Light>>& Lights() {
  static auto* lights = new std::vector<Handle<Light>>;
  return *lights;
}
}  // namespace

Light::~Light() {
  // The destructor removes the entry as well, and empty handles go with it.
  std::erase_if(Lights(), [this](const Handle<Light>& h) { return !h || h.Get() == this; });
}
void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() {
  std::erase_if(Lights(), [this](const Handle<Light>& h) { return !h || h.Get() == this; });
}

Light* Light::Main() {
  for (const auto& h : Lights())
    if (h) return h.Get();
  return nullptr;
}

Vector3 Light::Direction() const { return Owner()->Transform().Forward(); }

namespace RenderSettings {

namespace {
struct Settings {
  MaterialPtr skybox;
  Color sky{0.55f, 0.78f, 0.95f, 1};
  Color ambient{0.45f, 0.45f, 0.5f, 1};
  bool fog = false;
  Color fogColor{0.75f, 0.85f, 0.95f, 1};
  float fogStart = 30;
  float fogEnd = 150;
};
Settings& S() {
  static Settings settings;
  return settings;
}
}  // namespace

MaterialPtr Skybox() { return S().skybox; }
void SetSkybox(MaterialPtr skybox) { S().skybox = std::move(skybox); }
// A skybox hides the plain sky colour without erasing it; clearing the skybox brings that colour
// back.
Color SkyColor() { return S().skybox ? S().skybox->GetColor() : S().sky; }
void SetSkyColor(Color color) { S().sky = color; }
Color AmbientLight() { return S().ambient; }
void SetAmbientLight(Color color) { S().ambient = color; }
bool Fog() { return S().fog; }
void SetFog(bool on) { S().fog = on; }
Color FogColor() { return S().fogColor; }
void SetFogColor(Color color) { S().fogColor = color; }
float FogStartDistance() { return S().fogStart; }
float FogEndDistance() { return S().fogEnd; }
void SetFogDistances(float start, float end) {
  // Start is clamped first because end is then held to at least start: (-5, -10) becomes 0 and 0,
  // and (30, 10) becomes 30 and 30.
  S().fogStart = std::max(0.0f, start);
  S().fogEnd = std::max(S().fogStart, end);
}
#ifdef PARVENZA_TEST_HOOKS
void ResetForTests() { S() = Settings{}; }
#endif

}  // namespace RenderSettings

}  // namespace Platform
