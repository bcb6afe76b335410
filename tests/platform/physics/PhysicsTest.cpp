/*
 * Runs small physics scenes and checks where bodies end up and which contacts are reported. Ground
 * and Ball build the usual cast, StepFrames drives the world through the engine's frames, and
 * ContactLog collects the callbacks as tags and contact points to compare afterwards. Several
 * tests run one frame before they push a body, so that it has entered the world. Tests that call
 * ResetForTests must install a new clock, and must repeat the layer rule of SetUp if they depend
 * on it.
 */
#include "platform/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/scene3d/Mesh.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

constexpr int kBallLayer = 8;
constexpr float kRadius = 0.1f;

// Records what the physics tells the components of its object.
struct ContactLog : Component {
  std::vector<std::string> collisions;  // tag of the other side, one per enter
  std::vector<ContactPoint> highest;    // highest contact of each enter
  std::vector<std::string> triggers;    // tag of the other side, one per enter
  std::vector<Collider*> triggerColliders;
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c.sceneObject->Tag());
    // The contact is stored by value, since the Collision is only a reference handed to the
    // callback.
    highest.push_back(c.HighestContact());
  }
  void OnTriggerEnter(Collider& other) override {
    triggers.push_back(other.Owner()->Tag());
    triggerColliders.push_back(&other);
  }
};

class PhysicsTest : public EngineTest {
 protected:
  // A static box whose top face is at height `top` at its centre, tilted by `slopeDegrees`
  // about x (positive: the surface goes down towards +z).
  SceneObject* Ground(float top = 0, float slopeDegrees = 0, Vector3 size = {10, 1, 40}) {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->SetTag("Ground");
    ground->Transform().SetLocalRotation(Quaternion::Euler(slopeDegrees, 0, 0));
    // Puts the box centre half a thickness below the surface, measured along the tilted normal, so
    // that the top face passes through (0, top, 0) at any slope. With top 1.5, no slope and a
    // height of 1, the centre is at y = 1.
    ground->Transform().SetPosition(ground->Transform().Rotation() * Vector3{0, -size.y / 2, 0} +
                                    Vector3{0, top, 0});
    ground->AddComponent<BoxCollider>(size);
    return ground;
  }

  // Ball gives every ball the same layer, which SetUp makes ignore itself; a test that wants two
  // balls to collide has to change their layer.
  SceneObject* Ball(Vector3 at, PhysicsMaterial material = {}) {
    SceneObject* ball = SceneObject::Create("Ball");
    ball->SetLayer(kBallLayer);
    ball->Transform().SetPosition(at);
    ball->AddComponent<SphereCollider>(kRadius)->SetMaterial(material);
    ball->AddComponent<Rigidbody>()->SetMass(0.045f);
    ball->AddComponent<ContactLog>();
    return ball;
  }

  static Rigidbody* Body(SceneObject* o) { return o->GetComponent<Rigidbody>(); }
  static ContactLog* Log(SceneObject* o) { return o->GetComponent<ContactLog>(); }
  static Vector3 Pos(SceneObject* o) { return o->Transform().Position(); }

  void SetUp() override {
    // The base set-up goes first, so that the layer rule is applied to the engine state this test
    // will use.
    EngineTest::SetUp();
    Physics::IgnoreLayerCollision(kBallLayer, kBallLayer);
  }
};

}  // namespace

// The tutorial of the physics: a ball, a ground, one shot, frames.
TEST_F(PhysicsTest, ABallShotOntoASlopeLandsAndRollsDownhill) {
  SceneObject* ground = Ground(0, 8);
  ground->AddComponent<ContactLog>();
  SceneObject* ball = Ball({0, 0.5f, -5}, {0.6f, 0.2f, 0.02f});
  StepFrames(1);

  Body(ball)->AddForce({0, 3, 2}, ForceMode::VelocityChange);
  StepFrames(120);

  // It bounces a little: an enter at each touch after a flight, each with the ground's tag.
  ASSERT_GE(Log(ball)->collisions.size(), 1u);
  for (const std::string& tag : Log(ball)->collisions) EXPECT_EQ(tag, "Ground");
  EXPECT_EQ(Log(ground)->collisions.size(), Log(ball)->collisions.size()) << "both sides hear it";
  // Down the slope: further along +z, lower, and still on the surface.
  Vector3 p = Pos(ball);
  EXPECT_GT(p.z, -5 + 1.0f);
  // The top face passes through the origin and drops by tan(8°) for each unit of z. The ball's
  // centre is one radius away along the normal, which measured straight up is radius / cos(8°),
  // about 0.101.
  float surface = -std::tan(8 * kDegToRad) * p.z;
  EXPECT_NEAR(p.y, surface + kRadius / std::cos(8 * kDegToRad), 0.02f);
  EXPECT_GT(Body(ball)->Velocity().z, 0.1f) << "still rolling down";
  EXPECT_GT(Body(ball)->AngularVelocity().Magnitude(), 1.0f) << "rolling, not sliding";
}

TEST_F(PhysicsTest, ACollisionEnterComesOncePerPairWithTheHighestContactPoint) {
  Ground(1.5f);
  // The raised ground makes the expected contact height 1.5 and not 0, so a point that was never
  // filled in cannot pass.
  SceneObject* ball = Ball({0, 3, 0}, {0.6f, 0.5f, 0});  // bounces a few times, then rests
  StepFrames(240);

  // A bounce leaves and touches again: a new enter each time, never two for one touch.
  ContactLog* log = Log(ball);
  ASSERT_GE(log->collisions.size(), 1u);
  for (const ContactPoint& c : log->highest) {
    EXPECT_NEAR(c.point.y, 1.5f, 0.01f) << "on the ground's top face; separation " << c.separation;
    EXPECT_NEAR(c.normal.y, 1, 1e-3f) << "from the ground towards the ball";
  }
  std::size_t enters = log->collisions.size();
  StepFrames(120);  // resting: the touch goes on, no new enter
  EXPECT_EQ(log->collisions.size(), enters);
  EXPECT_NEAR(Pos(ball).y, 1.5f + kRadius, 0.01f);
}

TEST(Collision, HighestContactIsTheGreatestHeightFirstOnTies) {
  struct Case {
    std::vector<float> heights;
    std::size_t expected;
  };
  const Case cases[] = {{{0.5f}, 0}, {{0.1f, 0.3f, 0.2f}, 1}, {{0.3f, 0.3f}, 0}, {{-2, -1}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Collision collision;
    for (float h : c.heights) collision.contacts.push_back({{0, h, 0}, Vector3::Up(), 0});
    // Compares addresses and not heights. This shows that a reference into the list is returned,
    // and it tells the two equal contacts of {0.3, 0.3} apart. The all-negative case would catch a
    // search that starts its maximum at 0.
    EXPECT_EQ(&collision.HighestContact(), &collision.contacts[c.expected]);
  }
}

TEST_F(PhysicsTest, ATriggerReportsABodyOnceWithTheOthersTag) {
  Ground(0);
  SceneObject* hole = SceneObject::Create("Hole");
  hole->SetTag("Hole");
  hole->Transform().SetPosition({0, 0.5f, 0});
  // The trigger spans y from 0.3 to 0.7. The ball falls right through it and rests with its top at
  // 0.2, below the box, so one enter is due on each side.
  hole->AddComponent<BoxCollider>(Vector3{1, 0.4f, 1})->SetIsTrigger(true);
  auto* holeLog = hole->AddComponent<ContactLog>();
  SceneObject* ball = Ball({0, 2, 0});
  StepFrames(180);

  EXPECT_EQ(Log(ball)->triggers, std::vector<std::string>{"Hole"});
  ASSERT_EQ(holeLog->triggers.size(), 1u);
  EXPECT_EQ(holeLog->triggerColliders[0], ball->GetComponent<SphereCollider>());
  EXPECT_EQ(Log(ball)->collisions, std::vector<std::string>{"Ground"}) << "a trigger is no wall";
  EXPECT_NEAR(Pos(ball).y, kRadius, 0.01f);
}

TEST_F(PhysicsTest, SwitchingABallsCollidersOffLetsItFallThroughTheGround) {
  Ground(0);
  SceneObject* ball = Ball({0, 0.5f, 0});
  // A child collider, as a skin's model may carry: the whole hierarchy goes off.
  SceneObject* shell = SceneObject::Create("Shell", ball);
  shell->AddComponent<SphereCollider>(kRadius);
  StepFrames(60);
  // Waits until the ball rests on the ground, so that the later fall can only come from switching
  // the colliders off.
  ASSERT_NEAR(Pos(ball).y, kRadius, 0.02f);

  Physics::SetCollidersEnabled(ball, false);
  StepFrames(60);

  // One second under gravity is about 4.9 m, so the limit of -2 leaves ample room while still
  // being far below the ground.
  EXPECT_LT(Pos(ball).y, -2.0f) << "one second of free fall";
  EXPECT_FALSE(ball->GetComponent<SphereCollider>()->Enabled());
  EXPECT_FALSE(shell->GetComponent<SphereCollider>()->Enabled());
}

TEST_F(PhysicsTest, BallsOnALayerThatIgnoresItselfPassThroughEachOther) {
  struct Case {
    int layer;
    bool passes;
  };
  for (Case c : {Case{kBallLayer, true}, Case{0, false}}) {
    SCOPED_TRACE(c.layer);
    // Without gravity both balls stay at y = 1 and meet head on. They start 2 m apart at 2 m/s
    // each, so they meet after half a second, and if they pass they have swapped sides by the end
    // of the 60 frames.
    Physics::SetGravity({0, 0, 0});
    SceneObject* a = Ball({-1, 1, 0});
    SceneObject* b = Ball({1, 1, 0});
    a->SetLayer(c.layer);
    b->SetLayer(c.layer);
    StepFrames(1);
    Body(a)->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    Body(b)->AddForce({-2, 0, 0}, ForceMode::VelocityChange);
    StepFrames(60);

    EXPECT_EQ(Pos(a).x > Pos(b).x, c.passes);
    EXPECT_EQ(Log(a)->collisions.empty(), c.passes);
    // The balls of the first case are removed and a frame is run, so that they cannot get in the
    // way of the second.
    Destroy(a);
    Destroy(b);
    StepFrames(1);
  }
}

TEST_F(PhysicsTest, TheSameLaunchTwiceLandsOnTheSamePoint) {
  auto shoot = [&] {
    // Each shot starts from a newly reset engine. The reset also means that the clock and the
    // layer rule from SetUp have to be put in place again before anything is built.
    Engine::ResetForTests();
    clock = std::make_shared<ManualClock>();
    Engine::SetClock(clock);
    Physics::IgnoreLayerCollision(kBallLayer, kBallLayer);
    Ground(0, 5);
    SceneObject* obstacle = SceneObject::Create("Obstacle");
    obstacle->SetTag("Obstacles");
    obstacle->Transform().SetPosition({0.05f, 0.3f, 3});
    obstacle->AddComponent<BoxCollider>(Vector3{0.4f, 0.6f, 0.4f});
    SceneObject* ball = Ball({0, 0.2f, 0}, {0.5f, 0.4f, 0.05f});
    StepFrames(1);
    Body(ball)->AddForce({0.02f, 2.5f, 4}, ForceMode::VelocityChange);
    std::vector<Vector3> path;
    for (int i = 0; i < 200; ++i) {
      StepFrames(1);
      path.push_back(Pos(ball));
    }
    return path;
  };
  std::vector<Vector3> first = shoot();
  std::vector<Vector3> second = shoot();
  ASSERT_EQ(first.size(), second.size());
  // Exact equality at every frame, with no tolerance: the simulation has to repeat bit for bit.
  // ASSERT stops at the first frame that differs, where the cause is to be looked for.
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
  EXPECT_GT(first.back().z, 1.0f) << "the shot went somewhere";
}

// Rolling resistance slows a ball along its own heading, whichever way it rolls on the ground,
// and by about rollingFriction · g.
TEST_F(PhysicsTest, ARollingBallKeepsItsHeadingAndSlowsByRollingFrictionTimesG) {
  const float rollingFriction = 0.1f;
  for (float heading : {0.0f, 8.0f, 20.0f, 45.0f, 70.0f, 160.0f}) {
    SCOPED_TRACE(heading);
    Engine::ResetForTests();
    clock = std::make_shared<ManualClock>();
    Engine::SetClock(clock);
    // The ball rolls about 4.6 m and may go a quarter further, to 5.7 m. The default ground is
    // only 5 m wide on each side of the centre, so some headings would run off it.
    SceneObject* ground = Ground(0, 0, {60, 1, 60});
    // Only the ground has rolling friction here, yet the expected distance uses its full value.
    // Averaging it with the ball's 0 would halve the braking and double the distance.
    ground->GetComponent<BoxCollider>()->SetMaterial({0.6f, 0.0f, rollingFriction});
    SceneObject* ball = Ball({0, kRadius, 0}, {0.6f, 0.0f, 0.0f});
    StepFrames(5);
    const Vector3 direction{std::sin(heading * kDegToRad), 0, std::cos(heading * kDegToRad)};
    const float speed = 3;
    // Rolling from the start: the spin that matches the speed, about the axis across the heading.
    Body(ball)->SetVelocity(direction * speed);
    // Spin of v / r = 30 rad/s. For heading 0 the axis is +x, and the lowest point of the ball
    // then moves at -3 m/s against the ball's +3, so it rests on the ground and nothing slides.
    Body(ball)->SetAngularVelocity(Vector3::Cross(Vector3::Up(), direction) * (speed / kRadius));
    const Vector3 start = Pos(ball);
    StepFrames(300);  // 5 s: long enough to stop

    const Vector3 travel = Pos(ball) - start;
    const float along = Vector3::Dot(travel, direction);
    // What is left of the travel after its part along the heading is taken away, so it holds any
    // drift to either side as well as any change in height.
    const float across = (travel - direction * along).Magnitude();
    EXPECT_LT(Body(ball)->Velocity().Magnitude(), 0.05f) << "stopped";
    EXPECT_LT(across, 0.02f * along) << "off its heading by " << across << " m over " << along << " m";
    // v^2 / (2 a) with a = rollingFriction · g, within what a rolling ball's spin adds.
    const float expected = speed * speed / (2 * rollingFriction * 9.81f);
    // 9 / (2 · 0.1 · 9.81) is about 4.59 m, and the band of a quarter accepts roughly 3.44 to 5.73
    // m.
    EXPECT_NEAR(along, expected, 0.25f * expected);
  }
}

TEST_F(PhysicsTest, DragScalesVelocityByOneOverOnePlusDragTimesStepEachStep) {
  Physics::SetGravity({0, 0, 0});
  SceneObject* ball = Ball({0, 0, 0});
  Body(ball)->SetDrag(1.5f);
  Body(ball)->SetVelocity({10, 0, 0});
  StepFrames(1);  // the body enters the world
  const std::int64_t before = Physics::StepCount();
  // Read after the first frame and not taken as 10, because that frame may already have slowed the
  // ball.
  Vector3 v0 = Body(ball)->Velocity();
  Step(0.3);  // 15 fixed steps

  ASSERT_EQ(Physics::StepCount() - before, 15);
  // Each step divides the speed by 1.03. Over 15 steps that leaves a factor of about 0.642, so 10
  // m/s would become about 6.42.
  EXPECT_NEAR(Body(ball)->Velocity().x, v0.x * std::pow(1 / (1 + 1.5 * 0.02), 15), 1e-3);
}

TEST_F(PhysicsTest, TheWorldStepsOnlyInFixedStepsAndNotAtTimeScaleZero) {
  SceneObject* ball = Ball({0, 10, 0});
  StepFrames(1);
  Vector3 before = Pos(ball);
  std::int64_t steps = Physics::StepCount();

  Time::SetTimeScale(0);
  StepFrames(30);
  EXPECT_EQ(Physics::StepCount(), steps);
  // Exact equality holds because no step ran: at scale 0 the ball may not even drift by a rounding
  // error.
  EXPECT_EQ(Pos(ball), before);

  Time::SetTimeScale(0.5);
  Step(0.2);  // 0.1 s of scaled time: 5 steps of 0.02
  EXPECT_EQ(Physics::StepCount(), steps + 5);
  EXPECT_LT(Pos(ball).y, before.y);
}

TEST_F(PhysicsTest, MaterialsComeFromTheTemplateOfTheBall) {
  struct Case {
    float bounciness;
    bool bounces;
  };
  for (Case c : {Case{0.0f, false}, Case{0.8f, true}}) {
    SCOPED_TRACE(c.bounciness);
    Engine::ResetForTests();
    clock = std::make_shared<ManualClock>();
    Engine::SetClock(clock);
    Ground(0);
    // The material and the drag are set on the template only, so the bounce and the drag read
    // below show that cloning carries both over.
    SceneObject* ballTemplate = SceneObject::CreateTemplate("BallSkin");
    ballTemplate->AddComponent<SphereCollider>(kRadius)->SetMaterial({0.5f, c.bounciness, 0});
    ballTemplate->AddComponent<Rigidbody>()->SetDrag(0.1f);
    SceneObject* ball = Instantiate(*ballTemplate);
    ball->Transform().SetPosition({0, 2, 0});
    float highestAfterLanding = 0;
    bool landed = false;
    for (int i = 0; i < 120; ++i) {
      StepFrames(1);
      float y = Pos(ball).y;
      if (y < kRadius + 0.02f) landed = true;
      // Heights are recorded only after the ball has come down once; otherwise the drop from y = 2
      // would count as a bounce. If the pair keeps the full 0.8, the rebound from a fall of 1.9 m
      // is about 0.64 · 1.9 = 1.2 m, well over the limit of 0.5.
      if (landed) highestAfterLanding = std::max(highestAfterLanding, y);
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(highestAfterLanding > 0.5f, c.bounces);
    EXPECT_FLOAT_EQ(ball->GetComponent<Rigidbody>()->Drag(), 0.1f);
  }
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirTransformsAndLeaveWithTheirObject) {
  SceneObject* ground = Ground(0);
  SceneObject* ball = Ball({0, 0.5f, 0});
  StepFrames(60);
  ASSERT_NEAR(Pos(ball).y, kRadius, 0.02f);

  // A chunk placed later (courses are laid out after their parts are made).
  ground->Transform().Translate({0, -1, 0});
  // The ball was at rest when the ground was moved. It has to notice that its support is gone and
  // drop from 0.1 to -0.9.
  StepFrames(60);
  EXPECT_NEAR(Pos(ball).y, -1 + kRadius, 0.02f);

  Destroy(ground);
  StepFrames(60);
  EXPECT_LT(Pos(ball).y, -3.0f) << "the ground left the world with its object";
}

TEST_F(PhysicsTest, MeshAndCompoundShapesCollide) {
  // A ramp mesh as ground: its top face rises from y = 0 at z = -5 to y = 1 at z = +5.
  SceneObject* ramp = SceneObject::Create("Ramp");
  ramp->SetTag("Ground");
  ramp->Transform().SetPosition({0, -0.5f, 0});
  ramp->AddComponent<MeshCollider>(Mesh::SlopedBox({4, 1, 10}, 1));
  // A dumbbell: one body, two child spheres.
  SceneObject* bell = SceneObject::Create("Bell");
  bell->Transform().SetPosition({0, 2, 0});
  // The ends lie side by side across the slope, at the same z, so both spheres meet the ramp at
  // the same height.
  for (float x : {-0.5f, 0.5f}) {
    SceneObject* end = SceneObject::Create("End", bell);
    end->Transform().SetLocalPosition({x, 0, 0});
    end->AddComponent<SphereCollider>(0.2f);
  }
  // The body is added after the colliders of its children, so these have to find it on their
  // parent although it did not exist when they were made.
  auto* body = bell->AddComponent<Rigidbody>();
  bell->AddComponent<ContactLog>();
  StepFrames(90);

  EXPECT_EQ(bell->Children()[0]->GetComponent<SphereCollider>()->AttachedRigidbody(), body);
  // On the ramp's top face, y = 0.5 + 0.1 z, rolling down it.
  Vector3 p = Pos(bell);
  // A slope of 0.1 lengthens the vertical distance from surface to centre by sqrt(1 + 0.1²), which
  // is the sqrt(1.01) here: 0.2 becomes about 0.201.
  EXPECT_NEAR(p.y, 0.5f + 0.1f * p.z + 0.2f * std::sqrt(1.01f), 0.02f);
  EXPECT_LT(p.z, -0.1f);
  EXPECT_EQ(Log(bell)->collisions.front(), "Ground");
  // Each end touches the ramp: one enter per collider pair.
  EXPECT_EQ(Log(bell)->collisions.size(), 2u);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestSolidColliderAndSkipsTriggers) {
  Ground(0);
  SceneObject* trigger = SceneObject::Create("Trigger");
  trigger->Transform().SetPosition({0, 2, 0});
  // The trigger lies between the start of the ray at y = 5 and the ground at 0, so it would be the
  // nearest hit if triggers counted.
  trigger->AddComponent<BoxCollider>()->SetIsTrigger(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit));
  EXPECT_EQ(hit.collider->Owner()->Tag(), "Ground");
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  EXPECT_NEAR(hit.distance, 5, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Up(), hit));
  // The ground is 5 away and the ray ends after 4, so this one misses.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 4.0f));
}

TEST_F(PhysicsTest, BadSettingsAreRefusedWithAnErrorAndKeepTheirValue) {
  LogCapture capture;
  SceneObject* ball = Ball({0, 0, 0});
  Rigidbody* body = Body(ball);
  auto* sphere = ball->GetComponent<SphereCollider>();
  const float nan = std::nanf("");
  // The body starts with a mass of 0.045 and the sphere with a radius of 0.1, so an accepted bad
  // value would show in the checks below.
  for (float bad : {0.0f, -1.0f, nan}) {
    SCOPED_TRACE(bad);
    body->SetMass(bad);
    sphere->SetRadius(bad);
  }
  body->SetDrag(-1);
  body->SetAngularDrag(nan);
  EXPECT_FLOAT_EQ(body->Mass(), 0.045f);
  EXPECT_FLOAT_EQ(sphere->Radius(), kRadius);
  EXPECT_FLOAT_EQ(body->Drag(), 0);
  EXPECT_EQ(capture.Count(LogLevel::Error, "[Physics] Mass"), 3);
  EXPECT_EQ(capture.Count(LogLevel::Error, "[Physics] Radius"), 3);
  // Three for the mass, three for the radius, and one each for the drag and the angular drag make
  // eight.
  EXPECT_EQ(capture.Count(LogLevel::Error, "[Physics]"), 8);
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsTransformAndCarriesABallWithoutBeingPushed) {
  SceneObject* lift = SceneObject::Create("Lift");
  lift->SetTag("Ground");
  lift->AddComponent<BoxCollider>(Vector3{2, 0.2f, 2});
  lift->AddComponent<Rigidbody>()->SetIsKinematic(true);
  SceneObject* ball = Ball({0, 0.3f, 0});
  StepFrames(30);
  // The plate is 0.2 thick and centred at y = 0, so its top is at 0.1 and the ball rests with its
  // centre at 0.2.
  ASSERT_NEAR(Pos(ball).y, 0.1f + kRadius, 0.01f);

  for (int i = 0; i < 50; ++i) {
    lift->Transform().Translate({0, 0.02f, 0});
    // Frames of 0.02 s match the fixed step, so each move of 0.02 m falls into one step and the
    // lift rises at a steady 1 m/s.
    StepFrames(1, 0.02);
  }
  StepFrames(10, 0.02);
  // Fifty moves of 0.02 m make 1 m. The lift is held to a far tighter tolerance than the ball
  // because its height is set by the transform alone.
  EXPECT_NEAR(lift->Transform().Position().y, 1.0f, 1e-5f) << "not pushed by the ball";
  EXPECT_NEAR(Pos(ball).y, 1.1f + kRadius, 0.02f) << "carried up";
}

TEST_F(PhysicsTest, AKinematicBodyTouchesNoStaticColliderButStillEntersATrigger) {
  Ground(0);
  SceneObject* hole = SceneObject::Create("Hole");
  hole->SetTag("Hole");
  hole->Transform().SetPosition({0, 0.5f, 3});
  hole->AddComponent<BoxCollider>(Vector3{1, 1, 1})->SetIsTrigger(true);
  auto* holeLog = hole->AddComponent<ContactLog>();
  // A moving obstacle sunk into the ground: the pair would only cost narrow-phase work.
  SceneObject* sweeper = SceneObject::Create("Sweeper");
  sweeper->SetTag("Obstacles");
  sweeper->Transform().SetPosition({0, 0.2f, 0});
  sweeper->AddComponent<BoxCollider>(Vector3{0.6f, 0.6f, 0.6f});
  sweeper->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* sweeperLog = sweeper->AddComponent<ContactLog>();
  for (int i = 0; i < 60; ++i) {
    // Sixty moves of 0.05 m take the box from z = 0 to 3, the centre of the trigger. The trigger
    // begins at z = 2.5, and the box sticks out 0.3 ahead of its own centre, so they overlap from
    // about z = 2.2 on.
    sweeper->Transform().Translate({0, 0, 0.05f});
    StepFrames(1, 0.02);
  }
  EXPECT_TRUE(sweeperLog->collisions.empty()) << "kinematic against static: no contact";
  EXPECT_EQ(sweeperLog->triggers, std::vector<std::string>{"Hole"});
  EXPECT_EQ(holeLog->triggers, std::vector<std::string>{"Obstacles"}) << "the ground it stands in is static too";
}

TEST_F(PhysicsTest, AColliderMovedUnderABodyBecomesPartOfIt) {
  SceneObject* ball = Ball({0, 5, 0});
  SceneObject* shell = SceneObject::Create("Shell");
  auto* extra = shell->AddComponent<SphereCollider>(0.3f);
  StepFrames(1);
  EXPECT_EQ(extra->AttachedRigidbody(), nullptr) << "static while alone";

  // Passing false keeps the shell's local pose instead of its world pose, so it moves along with
  // the ball it now belongs to.
  shell->SetParent(ball, false);
  StepFrames(1);
  // Checked after a frame has run, so the test pins the owner as of the next frame and not
  // straight after SetParent.
  EXPECT_EQ(extra->AttachedRigidbody(), Body(ball));
  shell->SetParent(nullptr);
  StepFrames(1);
  EXPECT_EQ(extra->AttachedRigidbody(), nullptr);
}
