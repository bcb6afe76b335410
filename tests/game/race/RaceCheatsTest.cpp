// The console cheats: on staff devices only, acting on the running race and the catalogue.
#include <gtest/gtest.h>

#include <memory>

#include "game/race/RaceCheats.h"
#include "game/skins/SkinItem.h"
#include "game/skins/SkinSystem.h"
#include "platform/Console.h"
#include "platform/Log.h"
#include "tests/game/race/RefereeTest.h"

namespace RaceCheats = Parvenza::RaceCheats;
using Parvenza::SkinType;
using Parvenza::Skins::SkinItem;
using Parvenza::Skins::SkinSystem;

class RaceCheatsTest : public RefereeTest {
 protected:
  void SetUp() override {
    RefereeTest::SetUp();
    skins = Platform::SceneObject::Create("Skins")->AddComponent<SkinSystem>();
    character = std::make_shared<SkinItem>(SkinType::CHARACTER, 1, "CHARACTER");
    ball = std::make_shared<SkinItem>(SkinType::BALL, 2, "BALL");
    // One item goes in each list, so unlocking everything has to reach both.
    skins->SetCoinsSkinItems({character});
    skins->SetTropheeSkinItems({ball});
  }

  SkinSystem* skins = nullptr;
  std::shared_ptr<SkinItem> character, ball;
};

// Without a third argument the build's own staff check decides. A refusal must register no command
// at all, so Run finds nothing at the path.
TEST_F(RaceCheatsTest, APlayersDeviceHasNoCheats) {
  EXPECT_FALSE(RaceCheats::RegisterConsoleCommands(referee, skins)) << "this build's check: no staff device";
  EXPECT_FALSE(RaceCheats::RegisterConsoleCommands(referee, skins, [] { return false; }));
  EXPECT_TRUE(Platform::Console::Paths().empty());
  EXPECT_FALSE(Platform::Console::Run(RaceCheats::kInstantWinPath));
}

TEST_F(RaceCheatsTest, AStaffDeviceEndsTheRunningRaceAndUnlocksEverySkin) {
  ASSERT_TRUE(RaceCheats::RegisterConsoleCommands(referee, skins, [] { return true; }));
  EXPECT_EQ(Platform::Console::Paths(), (std::vector<std::string>{RaceCheats::kInstantWinPath, RaceCheats::kInstantLosePath,
                                                                   RaceCheats::kUnlockAllSkinsPath}));
  // The commands are registered once and serve both races, so they must act on whichever race is
  // running when called. The chunks are cleared so that the second course does not include the
  // first.
  for (bool win : {true, false}) {
    SCOPED_TRACE(win);
    chunks.clear();
    Course(2);
    Parvenza::ShooterController* player = Racer(true);
    referee->PlaceShooters(chunks, {player, Racer(false)});
    const Platform::RoutineHandle fight = referee->StartFight();
    ASSERT_TRUE(Platform::Console::Run(win ? RaceCheats::kInstantWinPath : RaceCheats::kInstantLosePath));
    Step();
    EXPECT_FALSE(fight.IsRunning());
    EXPECT_EQ(referee->DidPlayerWin(), win);
  }

  Platform::LogCapture log;
  // The loop ended with a lost race, so a win let through here would show as a changed result.
  Platform::Console::Run(RaceCheats::kInstantWinPath);
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "no race is running"));
  EXPECT_FALSE(referee->DidPlayerWin()) << "the last race's result stands";

  EXPECT_FALSE(character->IsUnlocked());
  Platform::Console::Run(RaceCheats::kUnlockAllSkinsPath);
  EXPECT_TRUE(character->IsUnlocked());
  EXPECT_TRUE(ball->IsUnlocked());

  // The commands stay registered after their targets are destroyed. Each must then warn and do
  // nothing, which makes two warnings; the log is cleared before them so that earlier entries do
  // not count.
  Platform::Destroy(skins->Owner());
  Platform::Destroy(referee->Owner());
  Step();
  log.Clear();
  Platform::Console::Run(RaceCheats::kUnlockAllSkinsPath);
  Platform::Console::Run(RaceCheats::kInstantLosePath);
  EXPECT_EQ(log.Count(Platform::LogLevel::Warning, "nothing done"), 2);
}
