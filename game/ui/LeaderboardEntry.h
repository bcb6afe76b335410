// LeaderboardEntry: one row of the live race leaderboard: the racer's name in the row's colour,
// the player's row in a colour of its own. The rank text is fixed by the row's place, so row 1
// always reads as the leader; the menus write the names in race order every frame.
//
//   auto* row = rowObject->AddComponent<Parvenza::Ui::LeaderboardEntry>(nameText, rankText);
//   row->SetCharacterName("ALICE");
//   row->SetIsPlayer(true);   // both texts in the player's colour
#pragma once

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/UI.h"

namespace Parvenza::Ui {

class LeaderboardEntry : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.LeaderboardEntry";

  LeaderboardEntry() = default;
  LeaderboardEntry(Platform::Text* name, Platform::Text* rank) : _characterName(name), _characterRank(rank) {}
  LeaderboardEntry(const LeaderboardEntry&) = default;

  void SetCharacterName(const std::string& name);
  std::string CharacterName() const;
  void SetIsPlayer(bool isPlayer);

  // [0] the player's row, [1] an opponent's.
  void SetNameColors(Platform::Color player, Platform::Color opponent) { _nameColors = {player, opponent}; }
  Platform::Text* NameLabel() const { return _characterName.Get(); }
  Platform::Text* RankLabel() const { return _characterRank.Get(); }

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  Platform::Handle<Platform::Text> _characterName;
  Platform::Handle<Platform::Text> _characterRank;
  std::array<Platform::Color, 2> _nameColors{Platform::Color{1, 0.82f, 0.18f, 1}, Platform::Color{0.98f, 0.97f, 0.93f, 1}};
};

}  // namespace Parvenza::Ui
