// GameMode: the kind of a race. The game routine holds the mode of the next race and hands it to
// the course builder (biome, big reward), the menus (their screens) and the analytics glue (the
// mode name of its start event).
//
//   Parvenza::GameMode mode = level % 4 == 3 ? Parvenza::GameMode::CHEST : Parvenza::GameMode::REGULAR;
//   mapGenerator->InitChunks(level, mode, /*revived=*/false);
//
// A standalone enumeration (not nested in the game routine) so that the Parts built before the
// routine can name it; the routine refers to it as its own.
#pragma once

#include <cstdint>

namespace Parvenza {

enum class GameMode : std::int32_t {
  REGULAR = 0,
  CHEST = 1,      // the fourth race of each group of four: a big chest on the last hole
  WORLD_CUP = 2,  // chosen on the home screen: the country's biome and a big trophy
};

}  // namespace Parvenza
