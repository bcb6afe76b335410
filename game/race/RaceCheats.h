// RaceCheats: the developer console's race and skin cheats, for staff devices only: end the
// race now as a win or as a loss, and unlock every skin. A player's game never has them: the
// commands are registered only when the staff-device check passes.
//
//   Parvenza::RaceCheats::RegisterConsoleCommands(referee, skins);   // staff devices only
//   Platform::Console::Run(Parvenza::RaceCheats::kInstantWinPath);    // what the console does
//
// The commands hold the referee and the catalogue by handle: once either is gone, or while no
// race runs, a command says so with a warning and does nothing. Main thread only.
#pragma once

#include <functional>

namespace Parvenza {
class ShooterSystem;
}
namespace Parvenza::Skins {
class SkinSystem;
}

namespace Parvenza::RaceCheats {

inline constexpr const char* kInstantWinPath = "Cheats/InstantWin";
inline constexpr const char* kInstantLosePath = "Cheats/InstantLose";
inline constexpr const char* kUnlockAllSkinsPath = "Cheats/UnlockAllSkins";

// Registers the three commands when isStaffDevice answers true (empty: the staff-device check
// of this build); registers nothing otherwise. Returns whether they were registered.
bool RegisterConsoleCommands(ShooterSystem* referee, Skins::SkinSystem* skins,
                             const std::function<bool()>& isStaffDevice = {});

}  // namespace Parvenza::RaceCheats
