// Balls on the real physics: the launch, the landing state from what the ball touches, the
// ground dust, holing, and the generator's balls, templates and clean-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/presentation/CharacterAnimator.h"
#include "game/race/BallConfig.h"
#include "game/race/BallEntity.h"
#include "game/race/BallGenerator.h"
#include "platform/Handle.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "tests/support/EngineFixture.h"

using Parvenza::Animations::CharacterAnimator;
using Parvenza::Ball::BallConfig;
using Parvenza::Ball::BallEntity;
using Parvenza::Ball::BallGenerator;
using Platform::SceneObject;
using Platform::Vector3;
using Status = BallEntity::Status;

namespace {

constexpr double kStep = 0.02;

// A scene with a generator and one racer but no ground: a test that needs turf calls Ground before
// BallOnTee lets a ball settle, and Use before making the ball it is meant for. Balls are handed
// out as raw pointers that dangle once the ball is destroyed.
class BallTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Random::Seed(3);
    config = std::make_shared<BallConfig>();  // the shipped defaults
    generator = SceneObject::Create("BallGenerator")->AddComponent<BallGenerator>();
    racer = SceneObject::Create("Racer");
    racer->AddComponent<CharacterAnimator>();
  }

  void Use(std::shared_ptr<BallConfig> changed) {
    config = std::move(changed);
    generator->SetConfig(config);
  }

  // A 40 m square of ground whose top is at y = 0.
  SceneObject* Ground() {
    auto* ground = SceneObject::Create("Ground");
    ground->SetTag(BallEntity::kGroundTag);
    ground->Transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<Platform::BoxCollider>(Vector3{40, 1, 40});
    return ground;
  }
  static SceneObject* Box(const char* tag, Vector3 centre, Vector3 size, bool trigger = false,
                          float bounciness = 0) {
    auto* box = SceneObject::Create(tag);
    box->SetTag(tag);
    box->Transform().SetPosition(centre);
    auto* collider = box->AddComponent<Platform::BoxCollider>(size);
    collider->SetIsTrigger(trigger);
    collider->SetMaterial({0.6f, bounciness, 0});
    return box;
  }

  // A ball resting on the ground at the tee (z = 0).
  BallEntity* BallOnTee() {
    // With its centre one radius up, the ball just touches the ground; the 0.2 s let the contact
    // settle before a shot.
    BallEntity* ball = generator->CreateBall(racer, {0, config->defaultBall.radius, 0});
    StepFrames(10, kStep);
    return ball;
  }

  // Counts only dust without a parent: an effect still attached to a ball is not a copy left
  // behind.
  static int DustCopies() {
    int copies = 0;
    for (auto* fx : Platform::FindObjectsOfType<Platform::ParticleSystem>())
      if (fx->Owner()->Name() == "GroundHitFx" && !fx->Owner()->Parent()) ++copies;
    return copies;
  }

  std::shared_ptr<BallConfig> config;
  BallGenerator* generator = nullptr;
  SceneObject* racer = nullptr;
};

}  // namespace

// HitOnce is true from the shot until the ball has landed and false afterwards, whereas the status
// stays IN_AIR through a miss. The checks sample the flight after 0.2 s, the roll 1.2 s later and
// the emptied scene 2 s after that.
TEST_F(BallTest, AShotFliesTowardsTheHoleLandsOnceAndLeavesOneDustThatGoesAway) {
  Ground();
  BallEntity* ball = BallOnTee();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->CurrentStatus(), Status::IDLE);
  EXPECT_EQ(DustCopies(), 0) << "resting before the shot raises nothing";

  ball->GoTo({0, 0, 20}, 0.5f);
  EXPECT_EQ(ball->CurrentStatus(), Status::IN_AIR);
  EXPECT_TRUE(ball->HitOnce());
  StepFrames(10, kStep);
  EXPECT_GT(ball->Transform().Position().y, 0.5f) << "flying";
  EXPECT_TRUE(ball->HitOnce());
  StepFrames(60, kStep);  // landed, bounced, rolling
  EXPECT_FALSE(ball->HitOnce());
  EXPECT_EQ(ball->CurrentStatus(), Status::IN_AIR) << "a miss stays in the air state";
  EXPECT_GT(ball->Transform().Position().z, 4.0f);
  EXPECT_NEAR(ball->Transform().Position().x, 0, 1e-3);
  EXPECT_EQ(DustCopies(), 1) << "the dust plays once per shot, bounces or not";
  StepFrames(100, kStep);
  EXPECT_EQ(DustCopies(), 0) << "the dust left behind is destroyed when it ends";
}

TEST_F(BallTest, AMissAtRestLeavesPlayAfterItsRestTimeWhileABallOnTheTeeStays) {
  Ground();
  // The handle turns false when its ball is destroyed, which lets the test see a removal without
  // reading through a dangling pointer.
  Platform::Handle<BallEntity> waiting(BallOnTee());
  Platform::Handle<BallEntity> shot(generator->CreateBall(racer, {3, config->defaultBall.radius, 0}));
  StepFrames(10, kStep);
  ASSERT_TRUE(waiting && shot);
  shot->GoTo({3, 0, 30}, 0.3f);
  // Down, rolling, then still on the course.
  for (int frame = 0; shot && frame < 2000; ++frame) {
    StepFrames(1, kStep);
    if (!shot->HitOnce() && shot->Body()->Velocity().Magnitude() < BallGenerator::kRestSpeed) break;
  }
  ASSERT_TRUE(shot) << "removed before it came to rest";
  ASSERT_EQ(shot->CurrentStatus(), Status::IN_AIR);
  // Stops 5 steps (0.1 s) short of the rest time; the 10 steps that follow end about 0.1 s past
  // it, so the removal has to fall in between. The idle ball has been still for longer and stays,
  // since only the rest of a shot ball counts.
  StepFrames(static_cast<int>(BallGenerator::kRestSeconds / kStep) - 5, kStep);
  EXPECT_TRUE(shot) << "at rest for less than the rest time";
  StepFrames(10, kStep);
  EXPECT_FALSE(shot) << "a miss at rest leaves play";
  EXPECT_TRUE(waiting) << "an unshot ball waits on the tee for its swing";
  EXPECT_EQ(generator->Balls().size(), 1u);
}

TEST_F(BallTest, ShotPowerIsTheSwingRatioClampedToOne) {
  Ground();
  struct Case {
    float ratio;
    float expectedSpeed;  // m/s right after the launch
  };
  // The launch goes one part forwards and maxHeight parts up, scaled by power, so its speed is
  // power times the length of (1, maxHeight). With a maxHeight of 1 that would be 1.41 times the
  // power, and a ratio of 0.5 halves it. A ratio below 0 or not a number counts as 0, one above 1
  // as 1.
  const float full = config->power * std::sqrt(1 + config->maxHeight * config->maxHeight);
  for (const Case& c : {Case{0, 0}, Case{0.5f, full / 2}, Case{1, full}, Case{3, full}, Case{-1, 0},
                        Case{std::nanf(""), 0}}) {
    SCOPED_TRACE(c.ratio);
    BallEntity* ball = BallOnTee();
    const Vector3 tee = ball->Transform().Position();
    ball->GoTo(tee + Vector3{0, 0, 5}, c.ratio);
    EXPECT_EQ(ball->CurrentStatus(), Status::IN_AIR);
    // Read before a step runs, while gravity has not yet changed the velocity.
    EXPECT_NEAR(ball->Body()->Velocity().Magnitude(), c.expectedSpeed, 1e-3);
    if (c.expectedSpeed == 0) {
      StepFrames(20, kStep);
      EXPECT_NEAR(Vector3::Distance(ball->Transform().Position(), tee), 0, 1e-3) << "stays at the tee";
    }
    generator->CleanAllBalls();
    StepFrames(1, kStep);
  }
}

TEST_F(BallTest, ABallThatBouncesOffAnObstacleIntoTheHoleIsPerfectAndDropsOutOfPlay) {
  Ground();
  auto cfg = std::make_shared<BallConfig>();
  // Deep enough to watch the ball fall past the ground before it is removed.
  cfg->killHeight = -10;
  Use(cfg);
  // The wall's near face is at z = 3.5 - 0.5 = 3. The cup spans z 1.95 to 2.8 and y 0.25 to 1.1,
  // so it catches the ball in the air, before the ground at 0 can.
  Box(BallEntity::kObstaclesTag, {0, 2, 3.5f}, {6, 4, 1}, false, 0.9f);
  // The cup's volume hangs below the ball's way out: only a ball coming back from the wall
  // falls into it.
  Box(BallEntity::kHoleTag, {0, 0.675f, 2.375f}, {6, 0.85f, 0.85f}, true);
  BallEntity* ball = BallOnTee();
  ball->GoTo({0, 0.1f, 10}, 0.5f);
  for (int i = 0; i < 150 && !ball->IsHoled(); ++i) StepFrames(1, kStep);
  ASSERT_EQ(ball->CurrentStatus(), Status::LANDED_PERFECT);
  EXPECT_EQ(DustCopies(), 0) << "it never touched the ground";

  StepFrames(30, kStep);
  // Has to come before the position is read: once the ball is removed, that read would go through
  // a dangling pointer.
  ASSERT_NE(generator->Balls().size(), 0u);
  EXPECT_LT(ball->Transform().Position().y, -0.5f) << "holed balls touch nothing, the ground neither";
  EXPECT_EQ(ball->CurrentStatus(), Status::LANDED_PERFECT) << "no way back";
  StepFrames(90, kStep);
  EXPECT_TRUE(generator->Balls().empty()) << "removed below the kill height";
}

// A rolling ball may start no new contact, so the ground it has touched since the tee must count
// as a landing for the putt. In the test above, the same resting contact before the shot must not
// spoil a perfect one.
TEST_F(BallTest, ABallThatTouchedTheGroundBeforeTheHoleIsLandedEvenAsARolledPutt) {
  Ground();
  // A putt: no lift, so the ball never leaves the turf it rested on at the tee.
  auto putt = std::make_shared<BallConfig>();
  putt->maxHeight = 0;
  Use(putt);
  Box(BallEntity::kHoleTag, {0, 0.05f, 1.5f}, {1, 0.1f, 0.4f}, true);
  BallEntity* rolled = BallOnTee();
  rolled->GoTo({0, 0.1f, 5}, 0.15f);
  for (int i = 0; i < 150 && !rolled->IsHoled(); ++i) StepFrames(1, kStep);
  EXPECT_EQ(rolled->CurrentStatus(), Status::LANDED);

  // A lofted shot that lands before the cup is landed too.
  Use(std::make_shared<BallConfig>());
  generator->CleanAllBalls();
  StepFrames(1, kStep);
  // Begins at z = 9 - 3 = 6. The putt's cup is still in the scene at 1.3 to 1.7, so the lofted
  // ball has to pass over that one first.
  Box(BallEntity::kHoleTag, {0, 0.05f, 9}, {2, 0.1f, 6}, true);
  BallEntity* lofted = BallOnTee();
  lofted->GoTo({0, 0.1f, 10}, 0.4f);
  for (int i = 0; i < 300 && !lofted->IsHoled(); ++i) StepFrames(1, kStep);
  EXPECT_EQ(lofted->CurrentStatus(), Status::LANDED);
}

TEST_F(BallTest, TrailsShowTheSpecialOrTheOrdinaryOne) {
  BallEntity* ball = generator->CreateBall(racer, {});
  for (bool special : {true, false}) {
    SCOPED_TRACE(special);
    ball->SetTrail(special);
    // Index 0 is the special trail and index 1 the ordinary one; exactly one of the two is active.
    EXPECT_EQ(ball->_trails[0]->ActiveSelf(), special);
    EXPECT_EQ(ball->_trails[1]->ActiveSelf(), !special);
  }
}

TEST_F(BallTest, TheGeneratorTakesTheRacersTemplateFallsBackToTheDefaultAndCleansUp) {
  EXPECT_EQ(generator->CreateBall(SceneObject::Create("NoAnimator"), {}), nullptr);
  EXPECT_EQ(generator->CreateBall(nullptr, {}), nullptr);

  BallConfig::BallShape big;
  big.radius = 0.3f;
  SceneObject* bigTemplate = BallGenerator::BuildTemplate(big, config);
  SceneObject* broken = SceneObject::CreateTemplate("NotABall");
  racer->GetComponent<CharacterAnimator>()->SetBallId(4);
  std::vector<int> asked;
  // The count of calls picks the answer: the first gets the 0.3 template, the second one without a
  // BallEntity, the third null. The rows of Case below rely on that order, and the last two must
  // fall back to the default radius of 0.1.
  generator->SetTemplateSource([&](const CharacterAnimator& animator) -> const SceneObject* {
    asked.push_back(animator.BallId());
    return asked.size() == 1 ? bigTemplate : asked.size() == 2 ? broken : nullptr;
  });
  struct Case {
    const char* what;
    float radius;
  };
  std::vector<BallEntity*> made;
  for (const Case& c : {Case{"the racer's skin", 0.3f}, Case{"a template without a ball", 0.1f},
                        Case{"no template", 0.1f}}) {
    SCOPED_TRACE(c.what);
    BallEntity* ball = generator->CreateBall(racer, {1, 2, 3});
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->CurrentStatus(), Status::IDLE);
    EXPECT_EQ(ball->Transform().Position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(ball->Owner()->Layer(), BallConfig::kBallLayer);
    EXPECT_FLOAT_EQ(ball->Owner()->GetComponent<Platform::SphereCollider>()->Radius(), c.radius);
    made.push_back(ball);
  }
  EXPECT_EQ(asked, (std::vector<int>{4, 4, 4}));
  // The three balls were made on one spot, so they must not push each other away.
  EXPECT_TRUE(Platform::Physics::GetIgnoreLayerCollision(BallConfig::kBallLayer, BallConfig::kBallLayer));
  EXPECT_EQ(generator->Balls().size(), 3u);

  // One ball is destroyed behind the generator's back, so CleanAllBalls has to cope with a ball
  // that is already gone.
  Platform::Destroy(made[0]->Owner());
  StepFrames(1);
  generator->CleanAllBalls();
  StepFrames(1);
  EXPECT_TRUE(generator->Balls().empty());
  EXPECT_TRUE(Platform::FindObjectsOfType<BallEntity>().empty());
}
