// BallConfig: the tuning shared by every ball, a settings asset (resources "Ball/BallConfig"):
// the launch, the height below which balls leave play, and the ball played without a skin.
//
//   auto config = Parvenza::Ball::BallConfig::Load();   // the asset, or the defaults
//
// Keys (a missing key keeps its default, an unusable one too, with an error line):
// - "maxHeight": vertical share of the launch relative to the horizontal one, 0 to 5; default 0.8.
// - "power": launch speed at full swing power, m/s, 0 to 100; default 14.
// - "killHeight": balls below this height (m) are removed, -1000 to 0; default -30.
// - "groundContactSkin": metres, 0 to 0.2; default 0.02 (see BallEntity).
// - "defaultBall": {"radius" m, "mass" kg, "drag" per second, "friction", "bounciness",
//   "rollingFriction", "color"}; defaults 0.1, 0.045, 0.1, 0.6, 0.3, 0.05, "#FFFFFF".
#pragma once

#include <memory>

#include "platform/Physics.h"
#include "platform/Resources.h"
#include "platform/rendering/Color.h"

namespace Parvenza::Ball {

class BallConfig : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Ball/BallConfig";
  // Balls live on their own layer, which ignores itself: balls never collide with each other.
  static constexpr int kBallLayer = 8;

  struct BallShape {
    float radius = 0.1f;
    float mass = 0.045f;
    float drag = 0.1f;
    Platform::PhysicsMaterial surface{0.6f, 0.3f, 0.05f};
    Platform::Color color = Platform::Color::White();
  };

  static std::shared_ptr<BallConfig> Load();
  void Read(const Platform::JsonNode& json) override;

  float maxHeight = 0.8f;
  float power = 14.0f;
  float killHeight = -30.0f;
  float groundContactSkin = 0.02f;
  BallShape defaultBall;
};

}  // namespace Parvenza::Ball
