// GameMode: the kind of the next race. The course builder picks its biome and big reward from
// it, the menus their screens, the analytics glue the mode name of its start event.
//
//   Parvenza::GameMode mode = level % 4 == 3 ? Parvenza::GameMode::CHEST : Parvenza::GameMode::REGULAR;
//   Analparvenza::StartGame(level, mode, characterId, clubId);
//
// A standalone enumeration (not nested in the game routine) so that the Parts built before the
// routine can name it; the routine refers to it as its own.
#pragma once

#include <cstdint>

namespace Parvenza {

enum class GameMode : std::int32_t {
  REGULAR = 0,
  CHEST = 1,
  WORLD_CUP = 2,
};

}  // namespace Parvenza
