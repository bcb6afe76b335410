// DemoScene: small scenes of the game's kind, built from the engine's parts alone, for the
// window's tests and the render benchmark: a course of sloped ground chunks over water, a ball
// that a swing (hold, release) sends off, a flying ball with its trail, a flag with its cup, an
// obstacle, a racer with its name label, a particle burst, and a screen of UI (counters in a
// rounded panel at the top, a big button in the lower third, a sprite image).
//
//   DemoScene scene = BuildDemoScene();
//   window->RunFrame();                       // or Engine::Step + window->Render
//   Vector3 at = scene.camera->WorldToScreenPoint(scene.ball->Transform().Position());
//
// BuildRaceScene makes the benchmark's race-like frame: 12 chunks, 5 racers of 8 meshes each in
// their own skins, 5 balls with trails in flight, a burst and a UI of about 30 elements.
// The colours below are the materials' and the UI's; lit surfaces on screen differ by light.
#pragma once

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

namespace DemoColors {
inline constexpr Platform::Color kSky{0.42f, 0.7f, 0.96f, 1};
inline constexpr Platform::Color kFog{0.78f, 0.88f, 0.97f, 1};
inline constexpr Platform::Color kGround{0.5f, 0.82f, 0.34f, 1};
inline constexpr Platform::Color kWater{0.18f, 0.5f, 0.86f, 1};
inline constexpr Platform::Color kBall{1.0f, 0.48f, 0.1f, 1};
inline constexpr Platform::Color kButton{0.26f, 0.74f, 0.4f, 1};
inline constexpr Platform::Color kPanel{0.12f, 0.14f, 0.27f, 0.92f};
inline constexpr Platform::Color kText{0.98f, 0.98f, 0.96f, 1};
}  // namespace DemoColors

// Hold the pointer (or Space) to draw the club back, release to swing: the ball on this object
// leaves with a speed that grows with the hold. Presses over the UI are the UI's.
class DemoSwing : public Platform::Component {
 public:
  DemoSwing() = default;
  DemoSwing(const DemoSwing&) = default;

  float held = 0;   // seconds of the current hold
  int swings = 0;   // swings made

  void Update() override;

 private:
  bool _holding = false;
};

struct DemoScene {
  Platform::Camera* camera = nullptr;
  Platform::SceneObject* ball = nullptr;
  Platform::Rigidbody* ballBody = nullptr;
  DemoSwing* swing = nullptr;
  Platform::SceneObject* flyingBall = nullptr;
  Platform::ParticleSystem* burst = nullptr;
  Platform::Canvas* canvas = nullptr;
  Platform::Image* topPanel = nullptr;
  Platform::Text* coins = nullptr;
  Platform::Image* playButton = nullptr;
  Platform::Text* playLabel = nullptr;
  Platform::Image* picture = nullptr;
  int playClicks = 0;
};

// Heap-held: the click handler counts into it, so keep the pointer while the scene lives.
DemoScene* BuildDemoScene();
DemoScene* BuildRaceScene();
