// RacerFactory: builds the racers' templates from the racer settings and the figures: the
// player (PlayerAnimator) and an opponent (IaAnimator, on its pedestal), each with a model node
// holding the skin master, the leader's crown (hidden), and the name and flag label turned to
// the camera. Spawn clones a template into the scene dressed in the default skin and club.
//
//   auto* player = RacerFactory::Spawn(RacerFactory::Kind::Player);
//   auto* rival = RacerFactory::Spawn(RacerFactory::Kind::Opponent, courseRoot);
//   rival->SetCharacterName("Mika");
//
// Object names: "Racer" (the view), "Racer/Model", "Racer/Model/SkinMaster", "Racer/Crown",
// "Racer/Label" (with "Name" and "Flag"), and for opponents "Racer/Pedestal". A figure that
// cannot be built leaves its part out (logged): a racer without skin has no animator, which
// every caller copes with. Main thread only.
#pragma once

#include "game/presentation/CharacterAnimator.h"
#include "game/presentation/RacerSettings.h"

namespace Platform {
class SceneObject;
}

namespace Parvenza {

class RacerFactory {
 public:
  RacerFactory() = delete;

  enum class Kind { Player, Opponent };

  // A new template of that kind.
  static Platform::SceneObject* BuildTemplate(Kind kind, const RacerSettings& settings);
  // A racer in the scene (under parent, or as a root) from the settings asset, wearing its
  // default skin and club.
  static Animations::CharacterAnimator* Spawn(Kind kind, Platform::SceneObject* parent = nullptr);
  // Mounts a clone of the settings' default skin, with a clone of the default club on its club
  // socket; false when the skin figure cannot be built.
  static bool DressDefault(Animations::CharacterAnimator& racer, const RacerSettings& settings);
};

}  // namespace Parvenza
