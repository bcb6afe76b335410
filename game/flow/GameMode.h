// GameMode: the kind of a race. The game routine holds the mode of the next race and hands it to
// the course builder (biome, big reward), the menus and the analytics glue.
//
//   Parvenza::GameMode mode = level % 4 == 3 ? Parvenza::GameMode::CHEST : Parvenza::GameMode::REGULAR;
//   mapGenerator->InitChunks(level, mode, /*revived=*/false);
#pragma once

#include <cstdint>

namespace Parvenza {

enum class GameMode : std::int32_t {
  REGULAR = 0,
  CHEST = 1,      // the fourth race of each group of four: a big chest on the last hole
  WORLD_CUP = 2,  // chosen on the home screen: the country's biome and a big trophy
};

}  // namespace Parvenza
