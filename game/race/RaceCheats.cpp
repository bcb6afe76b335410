/*
 * Puts three commands on the developer console, each an object that looks its target up when it is
 * run, not when it is registered. The two race commands share one class and differ by a flag; they
 * only mark the race as over, and the referee's own routine ends it at its next step. The skin
 * command goes straight to the catalogue.
 */
#include "game/race/RaceCheats.h"

#include <memory>
#include <string>
#include <utility>

#include "core/tools/SelvikerChecker.h"
#include "game/race/ShooterSystem.h"
#include "game/skins/SkinSystem.h"
#include "platform/Console.h"
#include "platform/Handle.h"
#include "platform/Log.h"

namespace Parvenza::RaceCheats {
namespace {

class EndRaceCommand : public Platform::ConsoleCommand {
 public:
  EndRaceCommand(ShooterSystem* referee, bool win) : _referee(referee), _win(win) {}

  void Execute() override {
    // Both tests are needed: RaceInProgress is already true before the first race starts, and
    // FightRunning stays true between a finish and the routine's last step, when a cheat could
    // still change who won.
    ShooterSystem* referee = _referee.Get();
    // Outside a race the flag would only wait for the next one to start over it.
    if (!referee || !referee->FightRunning() || !referee->RaceInProgress()) {
      Platform::Log::Warning(std::string("[Cheats] ") + (_win ? kInstantWinPath : kInstantLosePath) +
                             ": no race is running; nothing done.");
      return;
    }
    if (_win)
      referee->InstantWin();
    else
      referee->InstantLose();
  }

 private:
  Platform::Handle<ShooterSystem> _referee;
  bool _win;
};

class UnlockAllSkinsCommand : public Platform::ConsoleCommand {
 public:
  explicit UnlockAllSkinsCommand(Skins::SkinSystem* skins) : _skins(skins) {}

  void Execute() override {
    Skins::SkinSystem* skins = _skins.Get();
    if (!skins) {
      Platform::Log::Warning(std::string("[Cheats] ") + kUnlockAllSkinsPath + ": no skin catalogue; nothing done.");
      return;
    }
    skins->UnlockAllSkins();
  }

 private:
  Platform::Handle<Skins::SkinSystem> _skins;
};

}  // namespace

bool RegisterConsoleCommands(ShooterSystem* referee, Skins::SkinSystem* skins,
                             const std::function<bool()>& isStaffDevice) {
  // Asked once, at registration: a later change of the answer neither adds nor removes commands.
  const bool staff = isStaffDevice ? isStaffDevice() : Selvik::Tools::SelvikerChecker::IsSelviker("");
  if (!staff) return false;
  Platform::Console::Register(kInstantWinPath, std::make_shared<EndRaceCommand>(referee, true));
  Platform::Console::Register(kInstantLosePath, std::make_shared<EndRaceCommand>(referee, false));
  Platform::Console::Register(kUnlockAllSkinsPath, std::make_shared<UnlockAllSkinsCommand>(skins));
  return true;
}

}  // namespace Parvenza::RaceCheats
