// A small scene with every part of the engine layer a shot uses: a ball under rigid-body
// physics shot onto a sloped ground, a hole trigger, the ground dust burst at the first touch
// and the flight trail.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

constexpr int kBallLayer = 8;

struct DustLog : Component, IParticleSystemStoppedReceiver {
  int stopped = 0;
  void OnParticleSystemStopped() override { ++stopped; }
};

// The shot's life as the game's ball lives it: dust at the first ground touch, holed on the
// hole's trigger, then no more collisions.
struct ShotBall : Component {
  SceneObject* dustTemplate = nullptr;
  Handle<SceneObject> dust;
  bool launched = false;  // the tee is ground too: only touches after the shot count
  bool touchedGround = false;
  bool holed = false;
  int groundTouches = 0;

  void OnCollisionEnter(const Collision& c) override {
    if (!launched || !c.sceneObject->CompareTag("Ground")) return;
    ++groundTouches;
    if (touchedGround) return;
    touchedGround = true;
    dust = Instantiate(*dustTemplate);
    dust->Transform().SetPosition(c.HighestContact().point + Vector3{0, 0.01f, 0});
  }
  void OnTriggerEnter(Collider& other) override {
    if (!other.Owner()->CompareTag("Hole")) return;
    holed = true;
    Physics::SetCollidersEnabled(Owner(), false);
  }
};

class BallShotSceneTest : public EngineTest {};

}  // namespace

TEST_F(BallShotSceneTest, ABallShotOntoASlopeRollsIntoTheHoleWithItsDustAndTrail) {
  Physics::IgnoreLayerCollision(kBallLayer, kBallLayer);
  // Ground sloping down towards +z by 4 degrees, its surface through the origin.
  SceneObject* ground = SceneObject::Create("Ground");
  ground->SetTag("Ground");
  ground->Transform().SetLocalRotation(Quaternion::Euler(4, 0, 0));
  ground->Transform().SetPosition(ground->Transform().Rotation() * Vector3{0, -0.5f, 0});
  ground->AddComponent<BoxCollider>(Vector3{6, 1, 30});
  ground->AddComponent<MeshFilter>(Mesh::Box({6, 1, 30}));
  ground->AddComponent<MeshRenderer>(std::make_shared<Material>("Lit", Color::Green()));
  // The hole: a trigger straddling the surface 5 m down the slope.
  const float holeZ = 5;
  SceneObject* hole = SceneObject::Create("Hole");
  hole->SetTag("Hole");
  hole->Transform().SetPosition({0, -std::tan(4 * kDegToRad) * holeZ, holeZ});
  hole->AddComponent<BoxCollider>(Vector3{2, 0.3f, 0.5f})->SetIsTrigger(true);

  SceneObject* dustTemplate = SceneObject::CreateTemplate("GroundDust");
  dustTemplate->AddComponent<DustLog>();
  auto* dustFx = dustTemplate->AddComponent<ParticleSystem>();
  dustFx->main.loop = false;
  dustFx->main.duration = 0.2f;
  dustFx->main.startLifetime = 0.4f;
  dustFx->main.startSpeed = 1;
  dustFx->main.gravityModifier = 0.5f;
  dustFx->main.stopAction = ParticleStopAction::Callback;
  dustFx->emission.rateOverTime = 0;
  dustFx->emission.bursts = {{0, 10}};

  SceneObject* ball = SceneObject::Create("Ball");
  ball->SetLayer(kBallLayer);
  ball->Transform().SetPosition({0, 0.1f, 0});
  ball->AddComponent<SphereCollider>(0.1f)->SetMaterial({0.6f, 0.3f, 0.03f});
  auto* body = ball->AddComponent<Rigidbody>();
  body->SetMass(0.045f);
  auto* shot = ball->AddComponent<ShotBall>();
  shot->dustTemplate = dustTemplate;
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  StepFrames(2);

  // Launch towards the hole: up and forward in one velocity change.
  shot->launched = true;
  body->AddForce(Vector3{0, 2.2f, 2.6f}, ForceMode::VelocityChange);
  int maxTrail = 0;
  bool trailGrewInFlight = false;
  for (int frame = 0; frame < 600 && !shot->holed; ++frame) {
    Step();
    maxTrail = std::max(maxTrail, trail->PositionCount());
    if (!shot->touchedGround && trail->PositionCount() > 5) trailGrewInFlight = true;
  }

  ASSERT_TRUE(shot->touchedGround);
  ASSERT_TRUE(shot->holed) << "the ball ends at z " << ball->Transform().Position().z;
  EXPECT_TRUE(trailGrewInFlight);
  ASSERT_TRUE(shot->dust);
  auto* dust = shot->dust->GetComponent<ParticleSystem>();
  EXPECT_EQ(dust->ParticleCount(), 0) << "the dust settled before the ball got there";
  EXPECT_EQ(shot->dust->GetComponent<DustLog>()->stopped, 1);
  // Just above the ground where the ball came down (the surface is y = -tan(4 deg) z).
  Vector3 landing = shot->dust->Transform().Position();
  EXPECT_GT(landing.z, 0.5f);
  EXPECT_NEAR(landing.y, -std::tan(4 * kDegToRad) * landing.z + 0.01f, 0.005f);

  // Holed: it drops through the ground, touching nothing more; its trail dies out behind it.
  int touches = shot->groundTouches;
  StepFrames(60);
  EXPECT_LT(ball->Transform().Position().y, -1.0f);
  EXPECT_EQ(shot->groundTouches, touches);
  trail->emitting = false;
  StepFrames(60);
  EXPECT_EQ(trail->PositionCount(), 0);
}
