// ObstacleMotion: moves a moving obstacle (a turnstile's arms, a sliding block) on the physics
// step. Its object carries a kinematic Rigidbody, so the moving colliders push the balls they
// sweep instead of passing through them.
//
//   auto* arms = Platform::SceneObject::Create("Arms", obstacle);
//   arms->AddComponent<Platform::Rigidbody>()->SetIsKinematic(true);
//   arms->AddComponent<ObstacleMotion>()->spinDegreesPerSecond = 90;
//
// The pose follows the fixed-step time since the obstacle was created, never the frame time, so a
// seeded race repeats the same sweeps whatever the frame rate.
#pragma once

#include "platform/Engine.h"

namespace Parvenza::Map {

class ObstacleMotion : public Platform::Component {
 public:
  ObstacleMotion() = default;
  ObstacleMotion(const ObstacleMotion& other) = default;

  // Editor data.
  float spinDegreesPerSecond = 0;  // turn about spinAxis (local)
  Platform::Vector3 spinAxis = Platform::Vector3::Up();
  Platform::Vector3 slideAmplitude;  // metres each way from the rest pose (local)
  float slidePeriod = 0;             // seconds of one full back and forth; 0: no slide
  float phase = 0;                   // seconds of motion already done at creation

  void Start() override;
  void FixedUpdate() override;

  // Seconds of motion done so far.
  double MotionTime() const { return _time; }

 private:
  void Apply();

  Platform::Vector3 _restPosition;
  Platform::Quaternion _restRotation = Platform::Quaternion::Identity();
  double _time = 0;
};

}  // namespace Parvenza::Map
