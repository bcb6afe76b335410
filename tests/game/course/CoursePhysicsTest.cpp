// A course built from the shipped content on the real physics: its ground holds the balls that
// fall on it, its holes swallow a ball dropped into the cup, and its moving obstacles push the
// balls they sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/course/CourseContent.h"
#include "game/course/MapGenerator.h"
#include "game/course/ObstacleMotion.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "tests/game/course/CourseBall.h"
#include "tests/support/EngineFixture.h"

using namespace Parvenza::Map;
using CourseTests::CourseBall;
using Parvenza::GameMode;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

constexpr double kStep = 0.02;

class CoursePhysicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Random::Seed(7);
    content = CourseContent::Load();
    generator = content.CreateMapGenerator();
    // Every template in one course, so each kind of ground is tried.
    const float all = static_cast<float>(content.chunkTemplates.size());
    generator->_chunkCountRange = {all, all};
    generator->Init();
    chunks = generator->InitChunks(0, GameMode::REGULAR, false);
    Step(kStep);  // the course's colliders enter the world
  }

  // The ground right under a point, if there is some within 3 m (balls left out).
  static bool GroundUnder(Vector3 at, Platform::RaycastHit& hit) {
    const std::uint32_t notBalls = ~(1u << CourseTests::kBallLayer);
    return Platform::Physics::Raycast(at + Vector3{0, 1, 0}, Vector3::Down(), hit, 4, notBalls) &&
           hit.collider->Owner()->CompareTag("Ground");
  }

  CourseContent content;
  MapGenerator* generator = nullptr;
  std::vector<ChunkBehaviour*> chunks;
};

}  // namespace

TEST_F(CoursePhysicsTest, TheGroundHoldsBallsDroppedOnItAndTheTeesKeepThemStill) {
  ASSERT_EQ(chunks.size(), content.chunkTemplates.size());
  struct Drop {
    CourseBall* ball;
    float groundY;
    bool tee;
    Vector3 from;
    std::string chunk;
  };
  std::vector<Drop> drops;
  for (ChunkBehaviour* chunk : chunks) {
    for (int racer = 0; racer < chunk->ShooterSpawnCount(); ++racer) {
      const Vector3 tee = chunk->TeePosition(racer);
      Platform::RaycastHit hit;
      ASSERT_TRUE(GroundUnder(tee, hit))
          << chunk->Owner()->Name() << " tee " << racer << " stands on no ground";
      drops.push_back(
          {CourseBall::Create(tee, content.referenceShot), hit.point.y, true, tee, chunk->Owner()->Name()});
    }
    // Along the chunk's middle, from half a metre up, wherever there is ground.
    const Vector3 start = chunk->Transform().Position();
    const Vector3 end = chunk->EndPosition();
    for (float t = 0.05f; t < 1; t += 0.05f) {
      Vector3 at = Vector3::Lerp(start, end, t);
      Platform::RaycastHit hit, before, after;
      const Vector3 margin{0, 0, 0.2f};
      // A carry over water, or the very edge of a ground a ball would roll off.
      if (!GroundUnder(at, hit) || !GroundUnder(at - margin, before) || !GroundUnder(at + margin, after))
        continue;
      const Vector3 from = hit.point + Vector3{0, 0.5f, 0};
      drops.push_back({CourseBall::Create(from, content.referenceShot), hit.point.y, false, from,
                       chunk->Owner()->Name()});
    }
  }
  ASSERT_GT(drops.size(), 100u);
  StepFrames(100, kStep);  // 2 s

  const float courseEnd = chunks.back()->EndPosition().z;
  int resting = 0;
  for (const Drop& drop : drops) {
    if (drop.ball->holed) continue;  // rolled down the dish into a cup
    const Vector3 p = drop.ball->Position();
    if (!drop.tee && p.z > courseEnd) continue;  // rolled off the open end of the course
    SCOPED_TRACE(::testing::Message()
                 << drop.chunk << (drop.tee ? " tee" : " drop") << " from " << drop.from.x << ", "
                 << drop.from.y << ", " << drop.from.z << " now at " << p.x << ", " << p.y << ", " << p.z);
    Platform::RaycastHit hit;
    ASSERT_TRUE(GroundUnder(p, hit)) << "the ball fell off or through the ground";
    EXPECT_NEAR(p.y - hit.point.y, content.referenceShot.ballRadius, 0.03f) << "resting on the turf";
    ++resting;
    if (!drop.tee) continue;
    // A tee is flat: a ball waits there for its swing.
    EXPECT_NEAR(p.y, drop.groundY + content.referenceShot.ballRadius, 0.01f);
    EXPECT_LT(drop.ball->Owner()->GetComponent<Platform::Rigidbody>()->Velocity().Magnitude(), 0.01f);
  }
  EXPECT_GT(resting, static_cast<int>(drops.size()) * 3 / 4);
}

TEST_F(CoursePhysicsTest, ABallDroppedIntoACupFiresTheHoleTriggerAndFallsThrough) {
  for (ChunkBehaviour* chunk : chunks) {
    SCOPED_TRACE(chunk->Owner()->Name());
    const Vector3 hole = chunk->HolePosition();
    CourseBall* ball = CourseBall::Create(hole + Vector3{0.1f, 0.6f, -0.05f}, content.referenceShot);
    StepFrames(30, kStep);
    EXPECT_TRUE(ball->holed);
    EXPECT_LT(ball->Position().y, hole.y - 0.5f) << "holed balls drop out of play";
  }
  // A ball that rests beside the cup is not holed.
  const Vector3 hole = chunks.front()->HolePosition();
  CourseBall* beside = CourseBall::Create(hole + Vector3{0.9f, 0.3f, 0}, content.referenceShot);
  StepFrames(30, kStep);
  EXPECT_FALSE(beside->holed);
}

TEST_F(CoursePhysicsTest, MovingObstaclesFollowTheFixedStepAndPushTheBallsTheySweep) {
  SceneObject* windmill = nullptr;
  for (const auto& obstacle : content.obstacleTemplates)
    if (obstacle->Name() == "Windmill") windmill = Platform::Instantiate(*obstacle);
  ASSERT_NE(windmill, nullptr);
  windmill->Transform().SetPosition({0, 0, -30});
  SceneObject* floor = SceneObject::Create("Floor");
  floor->SetTag("Ground");
  floor->Transform().SetPosition({0, -0.5f, -30});
  floor->AddComponent<Platform::BoxCollider>(Vector3{12, 1, 12});
  auto* arms = windmill->GetComponentInChildren<ObstacleMotion>();
  ASSERT_NE(arms, nullptr);
  ASSERT_TRUE(arms->Owner()->GetComponent<Platform::Rigidbody>()->IsKinematic());

  // A ball resting in the arms' circle, off the post.
  const Vector3 post = arms->Transform().Position();
  CourseBall* ball = CourseBall::Create(post + Vector3{-1.0f, 0, 0.3f}, content.referenceShot);
  ball->launched = true;
  StepFrames(1, kStep);
  const Vector3 before = ball->Position();
  StepFrames(250, kStep);  // 5 s: more than a turn
  EXPECT_GT(Vector3::Distance(ball->Position(), before), 0.3f) << "swept away";
  EXPECT_GT(ball->obstacleHits, 0);
  // 251 fixed steps at the spin of the data, whatever the frames: the pose is the motion time's.
  EXPECT_NEAR(arms->MotionTime(), 251 * kStep, 1e-9);
}
