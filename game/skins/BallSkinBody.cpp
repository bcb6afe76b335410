/*
 * Fills the physics and trail numbers of the ball from a JSON settings asset. Read hands each
 * field to ReadFloat with its key and its lower and upper limit, and the field itself is the
 * target, so its initialiser in the class doubles as the default.
 */
#include "game/skins/BallSkinBody.h"

#include "game/presentation/internal/SettingsReading.h"

namespace Parvenza::Skins {

std::shared_ptr<BallSkinBody> BallSkinBody::Load() {
  return SettingsReading::LoadOrDefault<BallSkinBody>(kResourcePath);
}

void BallSkinBody::Read(const Platform::JsonNode& json) {
  using SettingsReading::ReadFloat;
  constexpr const char* kAsset = "BallSkinBody";
  // Radius, mass and the trail values have lower limits above zero; the others may be 0.
  ReadFloat(json, kAsset, "radius", 0.02f, 1, radius);
  ReadFloat(json, kAsset, "mass", 0.001f, 10, mass);
  ReadFloat(json, kAsset, "drag", 0, 10, drag);
  ReadFloat(json, kAsset, "angularDrag", 0, 10, angularDrag);
  ReadFloat(json, kAsset, "friction", 0, 2, friction);
  ReadFloat(json, kAsset, "bounciness", 0, 1, bounciness);
  ReadFloat(json, kAsset, "rollingFriction", 0, 1, rollingFriction);
  ReadFloat(json, kAsset, "trailTime", 0.05f, 5, trailTime);
  ReadFloat(json, kAsset, "trailWidth", 0.005f, 1, trailWidth);
  ReadFloat(json, kAsset, "trailMinVertexDistance", 0.01f, 1, trailMinVertexDistance);
}

}  // namespace Parvenza::Skins
