// PlayerAnimator: the player's view: a CharacterAnimator with the player's name, kept in the
// user-data store under "PLAYER_NAME" (default "PLAYER").
//
//   Parvenza::Animations::PlayerAnimator::SetPlayerName("Ada");   // from the name field
//   label = Parvenza::Animations::PlayerAnimator::PlayerName();
//
// Main thread only.
#pragma once

#include <string>

#include "game/presentation/CharacterAnimator.h"

namespace Parvenza::Animations {

class PlayerAnimator : public CharacterAnimator {
 public:
  static constexpr const char* kFullName = "Parvenza.Animations.PlayerAnimator";
  static constexpr const char* kPlayerNameKey = "PLAYER_NAME";
  static constexpr const char* kDefaultPlayerName = "PLAYER";

  PlayerAnimator() = default;
  PlayerAnimator(const PlayerAnimator&) = default;

  static std::string PlayerName();
  static void SetPlayerName(const std::string& name);
  // Nothing (the level is shown elsewhere).
  void SetLevel(int level) {}
};

}  // namespace Parvenza::Animations
