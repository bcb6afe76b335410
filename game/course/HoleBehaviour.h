// HoleBehaviour: one hole of the course: the cup with its "Hole" trigger and flag, and the
// effect played when a racer completes it. A chunk carries it at its chosen hole point;
// obstacles and rewards stand below it (ChunkBehaviour::SetObstacle).
//
//   HoleBehaviour* hole = Platform::Instantiate(*holeTemplate);
//   chunk->SetHole(hole);
//   hole->Hit();   // the referee, when a racer's ball is in
#pragma once

#include "platform/Engine.h"
#include "platform/Rendering.h"

namespace Parvenza::Map {

class HoleBehaviour : public Platform::Component {
 public:
  // The tag of the trigger volume that balls enter to be holed.
  static constexpr const char* kHoleTag = "Hole";

  HoleBehaviour() = default;
  HoleBehaviour(const HoleBehaviour& other) = default;

  // Editor data.
  Platform::Handle<Platform::ParticleSystem> _onHitFx;  // nothing played when unset

  // Plays the holed effect from its start.
  void Hit();

  void RemapReferences(const Platform::CloneMap& map) override;
};

}  // namespace Parvenza::Map
