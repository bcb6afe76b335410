/*
 * Loads the ball tuning and copies it from JSON over the built-in defaults. Launch and removal
 * values sit at the top level of the asset, the shape of the skinless ball in a nested object read
 * with the same helpers.
 */
#include "game/race/BallConfig.h"

#include "game/presentation/internal/SettingsReading.h"

namespace Parvenza::Ball {

std::shared_ptr<BallConfig> BallConfig::Load() {
  return SettingsReading::LoadOrDefault<BallConfig>(kResourcePath);
}

void BallConfig::Read(const Platform::JsonNode& json) {
  using namespace SettingsReading;
  constexpr const char* kAsset = "BallConfig";
  ReadFloat(json, kAsset, "maxHeight", 0, 5, maxHeight);
  ReadFloat(json, kAsset, "power", 0, 100, power);
  ReadFloat(json, kAsset, "killHeight", -1000, 0, killHeight);
  ReadFloat(json, kAsset, "groundContactSkin", 0, 0.2f, groundContactSkin);
  const Platform::JsonNode& ball = json["defaultBall"];
  // Gives errors of the nested object their own prefix, so a bad "radius" is reported under
  // "BallConfig.defaultBall".
  constexpr const char* kBall = "BallConfig.defaultBall";
  // The lower limits of radius and mass lie above zero: a mass of 0 is refused and 0.045 stays.
  ReadFloat(ball, kBall, "radius", 0.01f, 2, defaultBall.radius);
  ReadFloat(ball, kBall, "mass", 0.001f, 100, defaultBall.mass);
  ReadFloat(ball, kBall, "drag", 0, 10, defaultBall.drag);
  ReadFloat(ball, kBall, "friction", 0, 2, defaultBall.surface.friction);
  ReadFloat(ball, kBall, "bounciness", 0, 1, defaultBall.surface.bounciness);
  ReadFloat(ball, kBall, "rollingFriction", 0, 1, defaultBall.surface.rollingFriction);
  ReadColor(ball, kBall, "color", defaultBall.color);
}

}  // namespace Parvenza::Ball
