// The referee over real physics: the racer's shot flies, lands or bounces, drops into the cup,
// and the referee moves the racer on with the hole's score.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/race/BallConfig.h"
#include "tests/game/race/RefereeTest.h"

using Parvenza::ShooterController;
using Parvenza::Ball::BallConfig;
using Parvenza::Ball::BallEntity;

namespace {

constexpr double kStep = 0.02;  // one fixed step a frame

Platform::SceneObject* Box(const char* tag, Platform::Vector3 centre, Platform::Vector3 size, bool trigger,
                           float bounciness = 0) {
  auto* box = Platform::SceneObject::Create(tag);
  box->SetTag(tag);
  box->Transform().SetPosition(centre);
  auto* collider = box->AddComponent<Platform::BoxCollider>(size);
  collider->SetIsTrigger(trigger);
  collider->SetMaterial({0.6f, bounciness, 0});
  return box;
}

}  // namespace

TEST_F(RefereeTest, AShotIntoTheCupMovesTheRacerOnPerfectOnlyOffTheWall) {
  auto config = std::make_shared<BallConfig>();
  generator->SetConfig(config);

  struct Case {
    const char* what;
    bool wall;
    Platform::Vector3 cup, cupSize;
    float force;
    int perfects;
  };
  // The cup's volume of the first case hangs below the ball's way out: only a ball coming back
  // from the wall falls into it. The second is a long cup the lofted ball lands short of.
  const std::vector<Case> cases = {
      {"off the wall into the cup", true, {0, 0.675f, 2.375f}, {6, 0.85f, 0.85f}, 50, 1},
      {"landed short and rolled in", false, {0, 0.05f, 9}, {2, 0.1f, 6}, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chunks.clear();
    shots.clear();
    perfects = 0;
    std::vector<Platform::SceneObject*> course;
    for (int k = 0; k < 2; ++k) {
      auto* object = Platform::SceneObject::Create("Chunk");
      object->Transform().SetPosition({0, 0, 100.0f * k});
      auto* chunk = object->AddComponent<Parvenza::Map::ChunkBehaviour>();
      auto* tee = Platform::SceneObject::Create("Tee", object);
      tee->Transform().SetLocalPosition({0, config->defaultBall.radius, 0});
      chunk->shooterSpawn.emplace_back(tee);
      auto* point = Platform::SceneObject::Create("HolePoint", object);
      point->Transform().SetLocalPosition({0, 0.1f, 10});
      chunk->holeSpawn.emplace_back(point);
      chunks.push_back(chunk);
      course.push_back(object);
    }
    if (c.wall) course.push_back(Box(BallEntity::kObstaclesTag, {0, 2, 3.5f}, {6, 4, 1}, false, 0.9f));
    course.push_back(Box(BallEntity::kHoleTag, c.cup, c.cupSize, true));

    ShooterController* player = Racer(true);
    referee->PlaceShooters(chunks, {player});
    referee->StartFight();
    StepFrames(10, kStep);  // the ball settles on the tee
    Platform::Handle<BallEntity> ball = player->CurrentBall();
    ASSERT_TRUE(ball);
    player->Shoot(c.force);
    for (int i = 0; i < 300 && ChunkOf(player) == 0; ++i) StepFrames(1, kStep);
    EXPECT_EQ(ChunkOf(player), 1);
    EXPECT_EQ(perfects, c.perfects);
    EXPECT_EQ(shots, (std::vector<int>{0}));
    StepFrames(1, kStep);
    EXPECT_FALSE(ball) << "the holed ball left with its racer";
    ASSERT_NE(player->CurrentBall(), nullptr);
    EXPECT_GT(player->CurrentBall()->Transform().Position().z, 99) << "the next ball waits on the next tee";

    for (Platform::SceneObject* object : course) Platform::Destroy(object);
    Platform::Destroy(player->Owner());
    generator->CleanAllBalls();
    StepFrames(1, kStep);
  }
}
