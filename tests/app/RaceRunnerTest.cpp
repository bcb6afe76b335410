// Whole races on the game's race scene (the shipped course, the player and four opponents, the
// referee, real physics at the fixed step), the player swinging as the opponents do: every race
// ends with a winner, races are close, and a seeded race repeats itself exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/RaceRunner.h"
#include "game/presentation/CameraRigFactory.h"
#include "game/presentation/FigureFactory.h"
#include "game/presentation/RacerFactory.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"
#include "tests/support/EngineFixture.h"

using Parvenza::App::RaceResult;
using Parvenza::App::RaceRunner;
using Parvenza::App::RaceScene;

namespace {

class RaceRunnerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
    Parvenza::FigureFactory::ClearCache();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Parvenza::FigureFactory::ClearCache();
  }

  // A new run: the scene and every process-wide state forgotten, as at a program's start.
  void Restart() {
    TearDown();
    SetUp();
  }

  // `races` races from `level` on a scene built from the seed, at the fixed 60 Hz step.
  std::vector<RaceResult> Play(std::uint64_t seed, int races, int level = 0) {
    Platform::Random::Seed(seed);
    auto* player = Parvenza::RacerFactory::Spawn(Parvenza::RacerFactory::Kind::Player);
    RaceScene race = Parvenza::App::BuildRaceScene(player, Parvenza::CameraRigFactory::Build(player->Owner()));
    race.SetAutopilot(true);
    auto* runner = Platform::SceneObject::Create("RaceRunner")->AddComponent<RaceRunner>();
    runner->Run(race, races, level);
    const int cap = static_cast<int>(races * RaceRunner::kMaxRaceSeconds * 60) + 600;
    for (int frame = 0; frame < cap && !runner->Done(); ++frame) Step();
    EXPECT_TRUE(runner->Done());
    return runner->Results();
  }
};

}  // namespace

TEST_F(RaceRunnerTest, EveryRaceEndsWithAWinnerAfterACloseRace) {
  const std::vector<RaceResult> results = Play(7, 3, 1);
  ASSERT_EQ(results.size(), 3u);
  for (const RaceResult& race : results) {
    SCOPED_TRACE(Parvenza::App::FormatResult(race));
    EXPECT_FALSE(race.timedOut);
    EXPECT_FALSE(race.winners.empty());
    EXPECT_GE(race.holes, 3);
    EXPECT_GE(race.rank, 1);
    EXPECT_LE(race.rank, 5);
    EXPECT_EQ(race.playerWon, race.rank == 1);
    // The opponents' rhythm: a few swings per hole, so a race lasts a minute or two.
    EXPECT_GT(race.raceTime, race.holes * 2.3);
    EXPECT_LT(race.raceTime, 300);
    EXPECT_GE(race.shots, race.rank == 1 ? race.holes : 1);
  }
}

TEST_F(RaceRunnerTest, ASeededRaceRepeatsItsEventsPositionsAndShotsExactly) {
  const std::vector<RaceResult> first = Play(7, 1, 2);
  Restart();
  const std::vector<RaceResult> again = Play(7, 1, 2);
  Restart();
  const std::vector<RaceResult> other = Play(8, 1, 2);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(again.size(), 1u);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(Parvenza::App::FormatResult(first[0]), Parvenza::App::FormatResult(again[0]));
  EXPECT_EQ(first[0].hash, again[0].hash);
  EXPECT_NE(first[0].hash, other[0].hash) << "another seed, another race";
}
