// SavedState: the player's progress as the user-data store holds it, in one line of text: the
// level, coins and keys, the shop's two prices, the equipped skins, every unlocked skin, the
// world cup (current country, start of its cooldown, countries won) and an unfinished chest-room
// visit. A headless run with --report-saves prints it at start ("loaded ...") and at the end of
// every frame that changed it, before the frame's group commit ("saved <frame> ..."), so a test
// that kills the game can tell whether what it finds after a restart is a state the game saved.
//
//   const std::string line = FormatSavedState(ReadSavedState(scene.skins.Get(), scene.worldCup.manager));
//   // "level=4 coins=260 keys=0 price=260 clubprice=130 equip=1,0,0 skins=SKIN_0,SKIN_1 ..."
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Parvenza::Skins {
class SkinSystem;
}
namespace Parvenza::WorldCup {
class WorldCupManager;
}

namespace Parvenza::App {

struct SavedState {
  int level = 0;
  int coins = 0;
  int keys = 0;
  int coinPrice = 0;
  int clubCoinPrice = 0;
  int equipped[3] = {0, 0, 0};      // character, club, ball
  std::vector<std::string> skins;   // unlocked, by their flag's key without "_UNLOCKED"
  int worldId = 0;
  std::int64_t worldCupTime = 0;
  std::vector<int> worldsWon;
  std::uint64_t chestVisit = 0;     // a hash of the unfinished visit's text; 0: none

  friend bool operator==(const SavedState&, const SavedState&) = default;
};

// From the user-data store; the skins are the catalogue's, the countries the world cup's (a
// null one lists none).
SavedState ReadSavedState(Skins::SkinSystem* skins, const WorldCup::WorldCupManager* cup);
std::string FormatSavedState(const SavedState& state);

}  // namespace Parvenza::App
