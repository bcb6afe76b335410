/*
 * Writes a leaderboard row's name and colours through handles to two text labels, skipping a label
 * that is not there.
 */
#include "game/ui/LeaderboardEntry.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(LeaderboardEntry, LeaderboardEntry::kFullName);

void LeaderboardEntry::SetCharacterName(const std::string& name) {
  if (auto* label = _characterName.Get()) label->SetText(name);
}

std::string LeaderboardEntry::CharacterName() const {
  const auto* label = _characterName.Get();
  return label ? label->GetText() : std::string();
}

void LeaderboardEntry::SetIsPlayer(bool isPlayer) {
  // The colour is looked up only here, so colours changed with SetNameColors show after the next
  // SetIsPlayer call.
  const Platform::Color color = _nameColors[isPlayer ? 0 : 1];
  if (auto* label = _characterName.Get()) label->SetColor(color);
  if (auto* label = _characterRank.Get()) label->SetColor(color);
}

void LeaderboardEntry::RemapReferences(const Platform::CloneMap& map) {
  // Both handles are remapped so that a cloned row writes to its own labels, not to those of the
  // row it was copied from.
  map.Remap(_characterName);
  map.Remap(_characterRank);
}

}  // namespace Parvenza::Ui
