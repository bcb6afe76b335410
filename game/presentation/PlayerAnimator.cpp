/*
 * Reads and writes the player's name directly in the data store and keeps no copy here, so the
 * views cannot disagree about it.
 */
#include "game/presentation/PlayerAnimator.h"

#include "backoffice/requests/DataSave.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Animations {

PLATFORM_REGISTER_COMPONENT(PlayerAnimator, PlayerAnimator::kFullName).Base(CharacterAnimator::kFullName);

std::string PlayerAnimator::PlayerName() {
  return Selvik::Shell::DataSave::Get<std::string>(kPlayerNameKey, kDefaultPlayerName);
}

void PlayerAnimator::SetPlayerName(const std::string& name) { Selvik::Shell::DataSave::Set(kPlayerNameKey, name); }

}  // namespace Parvenza::Animations
