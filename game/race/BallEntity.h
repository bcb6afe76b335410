// BallEntity: one ball of one racer's shot. It launches itself at the hole point with one
// velocity change that follows the swing's power, and sets its landing state from what it
// touches: the ground, an obstacle, or a hole's trigger volume. The referee reads that state.
//
//   BallEntity* ball = generator->CreateBall(racer, tee);   // IDLE
//   ball->GoTo(holePoint, 0.6f);                             // IN_AIR
//   ... a few hundred fixed steps ...
//   if (ball->CurrentStatus() == BallEntity::Status::LANDED_PERFECT) ...
//
// A shot is perfect when the ball reaches the hole without touching the ground since its
// launch. A ball resting on the tee keeps touching the ground after a soft shot without a new
// contact starting, so while a launched ball is not yet grounded each fixed step also looks
// right below it: ground within BallConfig::groundContactSkin of its surface while it neither
// rises nor falls fast counts as its first ground contact (a rolled putt is not perfect).
//
// Holed balls switch every collider of their tree off and drop out of play through the hole.
// The ground dust is played on the ball and once more as a copy left at the contact point,
// which destroys itself when its particles are gone. Main thread; the contact callbacks only
// set fields that the referee reads at its next step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/race/BallConfig.h"
#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Physics.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/scene3d/Renderer.h"

namespace Parvenza::Ball {

class BallEntity : public Platform::Component {
 public:
  static constexpr const char* kGroundTag = "Ground";
  static constexpr const char* kObstaclesTag = "Obstacles";
  static constexpr const char* kHoleTag = "Hole";
  // The dust copy stands this far above the contact point.
  static constexpr float kGroundFxLift = 0.01f;

  enum class Status : std::int32_t {
    IDLE = 0,            // created, not shot
    IN_AIR = 1,          // shot and not holed (a ball that misses stays so)
    LANDED = 2,          // entered a hole after touching the ground
    LANDED_PERFECT = 3,  // entered a hole without touching the ground since its shot
  };

  BallEntity() = default;
  BallEntity(const BallEntity&) = default;

  // Template data.
  std::shared_ptr<const BallConfig> ballConfig;        // the defaults when unset
  Platform::Handle<Platform::ParticleSystem> _onHit;        // at the shot and on obstacles
  Platform::Handle<Platform::ParticleSystem> _onGroundHit;  // at the first ground contact
  // 0: the special trail, 1: the ordinary one.
  std::array<Platform::Handle<Platform::SceneObject>, 2> _trails;

  // The launch towards `target` with the swing power `ratio` (clamped to [0, 1]; NaN is 0).
  void GoTo(Platform::Vector3 target, float ratio);
  void SetTrail(bool special);
  Status CurrentStatus() const { return _status; }
  void SetCurrentStatus(Status status) { _status = status; }
  bool IsHoled() const { return _status == Status::LANDED || _status == Status::LANDED_PERFECT; }
  // Launched and not yet on the ground.
  bool HitOnce() const { return _hitOnce; }
  void SetBallColor(Platform::Color color);
  Platform::Rigidbody* Body() const { return _rigidbody.Get(); }

  void OnCreate() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Platform::Collision& collision) override;
  void OnTriggerEnter(Platform::Collider& other) override;
  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  void GroundContact(Platform::Vector3 point);
  float Radius() const;

  Status _status = Status::IDLE;
  bool _hitOnce = false;
  Platform::Handle<Platform::MeshRenderer> _meshRenderer;
  Platform::Handle<Platform::Rigidbody> _rigidbody;
  Platform::Handle<Platform::SphereCollider> _sphere;
};

}  // namespace Parvenza::Ball
