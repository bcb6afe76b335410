/*
 * Carries one ball from its launch to the hole, driven by physics callbacks. The launch sets a
 * flag meaning "shot and not yet on the ground"; the first ground contact, found by a collision or
 * by a downward ray, clears it. When the ball enters a hole's trigger, that flag decides between a
 * perfect and an ordinary landing. The config must be set before a launch, which creation sees to.
 */
#include "game/race/BallEntity.h"

#include <algorithm>
#include <cmath>

#include "platform/TypeRegistry.h"
#include "platform/scene3d/Material.h"

namespace Parvenza::Ball {

PLATFORM_REGISTER_COMPONENT(BallEntity, "Parvenza.Ball.BallEntity");

namespace {
// A ball moving up or down faster than this (m/s) is flying, not resting or rolling.
constexpr float kRollingVerticalSpeed = 0.5f;
}  // namespace

// Keeps a config that the template brought along and loads one only when there is none.
void BallEntity::OnCreate() {
  _status = Status::IDLE;
  if (!ballConfig) ballConfig = BallConfig::Load();
  _rigidbody = Owner()->GetComponent<Platform::Rigidbody>();
  _meshRenderer = Owner()->GetComponentInChildren<Platform::MeshRenderer>(true);
  _sphere = Owner()->GetComponentInChildren<Platform::SphereCollider>(true);
}

void BallEntity::GoTo(Platform::Vector3 target, float ratio) {
  if (!(ratio > 0)) ratio = 0;  // NaN too
  ratio = std::min(ratio, 1.0f);
  _hitOnce = true;
  Platform::Vector3 d = target - Transform().Position();
  // A target on the ball's own position has no direction; the zero vector leaves just the upward
  // part of the launch.
  d = d.Magnitude() > 1e-6f ? d.Normalized() : Platform::Vector3{};
  _status = Status::IN_AIR;
  if (_onHit) _onHit->Play();
  // With the defaults, a level target and ratio 0.5, the ball gets 0.5 * 14 = 7 m/s forward and
  // 0.5 * 0.8 * 14 = 5.6 m/s upward.
  const Platform::Vector3 v =
      (d * ratio + Platform::Vector3::Up() * ratio * ballConfig->maxHeight) * ballConfig->power;
  if (_rigidbody) _rigidbody->AddForce(v, Platform::ForceMode::VelocityChange);
}

void BallEntity::SetTrail(bool special) {
  if (_trails[0]) _trails[0]->SetActive(special);
  if (_trails[1]) _trails[1]->SetActive(!special);
}

void BallEntity::SetBallColor(Platform::Color color) {
  if (_meshRenderer) _meshRenderer->InstanceMaterial()->SetColor(color);
}

// The largest axis scale counts: a collider radius of 0.1 under scale (1, 2, 1) gives 0.2. Without
// a collider the configured radius stands in.
float BallEntity::Radius() const {
  const Platform::SphereCollider* sphere = _sphere.Get();
  if (!sphere) return ballConfig->defaultBall.radius;
  const Platform::Vector3 scale = sphere->Transform().LossyScale();
  return sphere->Radius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

void BallEntity::FixedUpdate() {
  // A contact that started before the shot (the tee) raises no new collision: look for it.
  if (!_hitOnce || _status != Status::IN_AIR || !_rigidbody) return;
  // Keeps a proper launch from counting the tee as ground: rising at 5.6 m/s skips the ray, while
  // a level shot at ratio 0.04 rises at only 0.448 and is checked.
  if (std::fabs(_rigidbody->Velocity().y) > kRollingVerticalSpeed) return;
  const float radius = Radius();
  Platform::RaycastHit hit;
  // Clears bit 8, the ball layer, since the ray starts inside this ball and must not report it or
  // another one.
  const std::uint32_t notBalls = ~(1u << BallConfig::kBallLayer);
  const Platform::Vector3 centre = Transform().Position();
  // The ray runs from the centre, so it needs the radius plus the skin: 0.1 + 0.02 = 0.12 m by
  // default.
  if (!Platform::Physics::Raycast(centre, Platform::Vector3::Down(), hit,
                                  radius + ballConfig->groundContactSkin, notBalls))
    return;
  if (hit.collider->Owner()->CompareTag(kGroundTag)) GroundContact(hit.point);
}

void BallEntity::OnCollisionEnter(const Platform::Collision& collision) {
  // An obstacle leaves the flag alone, so a shot that bounces off one into the hole can still be
  // perfect.
  if (collision.sceneObject->CompareTag(kObstaclesTag)) {
    if (_onHit) _onHit->Play();
    return;
  }
  if (_hitOnce && collision.sceneObject->CompareTag(kGroundTag))
    GroundContact(collision.HighestContact().point);
}

void BallEntity::GroundContact(Platform::Vector3 point) {
  // Both callers test this flag first, so clearing it limits the dust to once per launch.
  _hitOnce = false;
  Platform::ParticleSystem* dust = _onGroundHit.Get();
  if (!dust) return;
  dust->Play();
  Platform::SceneObject* copy = Platform::Instantiate(*dust->Owner());
  copy->Transform().SetPosition(point + Platform::Vector3::Up() * kGroundFxLift);
  copy->SetActive(true);
  if (auto* fx = copy->GetComponent<Platform::ParticleSystem>()) {
    // Left behind in the scene: it must end, and go when it has.
    fx->main.loop = false;
    fx->main.stopAction = Platform::ParticleStopAction::Destroy;
    fx->Play();
  }
}

void BallEntity::OnTriggerEnter(Platform::Collider& other) {
  if (_status != Status::IN_AIR || !other.Owner()->CompareTag(kHoleTag)) return;
  // The status changes before the colliders go off; no longer IN_AIR, the ball ignores further
  // hole triggers and ground checks.
  _status = _hitOnce ? Status::LANDED_PERFECT : Status::LANDED;
  Platform::Physics::SetCollidersEnabled(Owner(), false);
}

// Points a clone's effects and trails at its own children instead of the template's. The body,
// mesh and collider handles are left out because OnCreate looks them up.
void BallEntity::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_onHit);
  map.Remap(_onGroundHit);
  for (auto& trail : _trails) map.Remap(trail);
}

}  // namespace Parvenza::Ball
