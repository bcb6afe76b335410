// CourseBall: a golf ball as the course expects one, for the course tests: the reference shot's
// ball (radius, mass, drag, surface), launched as the game launches balls, and holed as the
// game's balls are: entering a trigger tagged "Hole" switches its colliders off, so it drops
// through the cup.
//
//   CourseBall* ball = CourseBall::Create(tee, shot);
//   StepFrames(10);               // settles on the tee
//   ball->Launch(hole, 0.6f);     // 60% of full power
#pragma once

#include "game/course/CourseContent.h"
#include "platform/Engine.h"
#include "platform/Physics.h"

namespace CourseTests {

// Balls never collide with one another.
inline constexpr int kBallLayer = 8;

class CourseBall : public Platform::Component {
 public:
  static CourseBall* Create(Platform::Vector3 at, const Parvenza::Map::CourseContent::ReferenceShot& shot) {
    Platform::Physics::IgnoreLayerCollision(kBallLayer, kBallLayer);
    auto* object = Platform::SceneObject::Create("Ball");
    object->SetLayer(kBallLayer);
    object->Transform().SetPosition(at);
    object->AddComponent<Platform::SphereCollider>(shot.ballRadius)->SetMaterial(shot.ballSurface);
    auto* body = object->AddComponent<Platform::Rigidbody>();
    body->SetMass(shot.ballMass);
    body->SetDrag(shot.ballDrag);
    auto* ball = object->AddComponent<CourseBall>();
    ball->_shot = shot;
    return ball;
  }

  // The game's launch: one velocity change towards the target, scaled by the swing power.
  void Launch(Platform::Vector3 target, float ratio) {
    launched = true;
    const Platform::Vector3 d = (target - Transform().Position()).Normalized();
    const Platform::Vector3 v = (d * ratio + Platform::Vector3::Up() * ratio * _shot.maxHeight) * _shot.power;
    Owner()->GetComponent<Platform::Rigidbody>()->AddForce(v, Platform::ForceMode::VelocityChange);
  }

  Platform::Vector3 Position() const { return Transform().Position(); }

  void OnCollisionEnter(const Platform::Collision& collision) override {
    if (!launched) return;
    if (collision.sceneObject->CompareTag("Ground")) touchedGround = true;
    if (collision.sceneObject->CompareTag("Obstacles")) ++obstacleHits;
  }
  void OnTriggerEnter(Platform::Collider& other) override {
    if (!other.Owner()->CompareTag("Hole")) return;
    holed = true;
    Platform::Physics::SetCollidersEnabled(Owner(), false);
  }

  bool launched = false;
  bool holed = false;
  bool touchedGround = false;
  int obstacleHits = 0;

 private:
  Parvenza::Map::CourseContent::ReferenceShot _shot;
};

}  // namespace CourseTests
