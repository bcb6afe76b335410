// BallSkinBody: the physics body and trails every ball skin is built with, a settings asset
// (resources "Skins/BallBody"). One body for all balls, so a ball skin changes the look and
// never the play: every racer's shot flies the same.
//
//   auto body = Parvenza::Skins::BallSkinBody::Load();   // the asset, or the defaults
//
// Keys (a missing key keeps its default, an unusable one too, with an error line):
// - "radius": metres, 0.02 to 1; default 0.12 (a ball that reads well beside a 1.5 m golfer).
// - "mass": kilograms, 0.001 to 10; default 0.05. Shots are velocity changes, so mass only
//   matters when a ball pushes a moving obstacle.
// - "drag", "angularDrag": per second, 0 to 10; defaults 0.05 and 0.5 (air brakes a little, a
//   rolling ball settles).
// - "friction" 0 to 2 (default 0.5), "bounciness" 0 to 1 (default 0.45), "rollingFriction" 0 to 1
//   (default 0.08): the ball's surface; its bounce and rolling decide on any ground.
// - "trailTime": seconds a trail point lives, 0.05 to 5; default 0.5.
// - "trailWidth": metres at the head, 0.005 to 1; default 0.12.
// - "trailMinVertexDistance": metres between trail points, 0.01 to 1; default 0.1.
#pragma once

#include <memory>

#include "platform/Resources.h"

namespace Parvenza::Skins {

class BallSkinBody : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Skins/BallBody";

  static std::shared_ptr<BallSkinBody> Load();
  void Read(const Platform::JsonNode& json) override;

  float radius = 0.12f;
  float mass = 0.05f;
  float drag = 0.05f;
  float angularDrag = 0.5f;
  float friction = 0.5f;
  float bounciness = 0.45f;
  float rollingFriction = 0.08f;
  float trailTime = 0.5f;
  float trailWidth = 0.12f;
  float trailMinVertexDistance = 0.1f;
};

}  // namespace Parvenza::Skins
