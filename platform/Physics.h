// Physics: rigid bodies, colliders and triggers, simulated on the engine's fixed step. A scene
// object with a Rigidbody is a dynamic body (or a kinematic one); its colliders, and those of
// its children that have no Rigidbody of their own, make its shape. A collider with no body
// above it is static. Contacts reach the components of both sides as OnCollisionEnter (once
// per pair, when the pair starts touching) and OnTriggerEnter (once, when a body enters a
// trigger).
//
//   auto* ball = Platform::SceneObject::Create("Ball");
//   ball->AddComponent<Platform::SphereCollider>(0.1f);
//   ball->AddComponent<Platform::Rigidbody>()->AddForce({0, 5, 3}, Platform::ForceMode::VelocityChange);
//
// The world steps once per engine fixed step (Time::FixedDeltaTime of scaled time, after the
// components' FixedUpdate), so a time scale of 0 stops it. Bodies write their pose to their
// transform after each step; a body whose transform was moved by code since is teleported there.
// Static and kinematic colliders follow their transforms at each step. Units: metres, seconds,
// kilograms. Deterministic for one build: the same scene and the same inputs give the same
// trajectories. Main-thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace Platform {

class Collider;
class Mesh;
class Rigidbody;
class SceneObject;

namespace Detail {
struct ColliderImpl;
struct BodyImpl;
class PhysicsWorld;
}  // namespace Detail

// How a velocity change or force is applied by Rigidbody::AddForce.
enum class ForceMode {
  Force,           // N, over the next fixed step (mass matters)
  Acceleration,    // m/s^2, over the next fixed step (mass ignored)
  Impulse,         // N·s, at once (mass matters)
  VelocityChange,  // m/s, at once (mass ignored)
};

// Surface of a collider. Two touching surfaces combine friction by the average, bounciness and
// rolling friction by the larger value: a ball's material decides its bounce on any ground.
struct PhysicsMaterial {
  float friction = 0.6f;         // 0: ice; typical 0.4-1
  float bounciness = 0.0f;       // restitution in [0, 1]
  // Resists rolling, without unit: a ball rolling on flat ground slows by about
  // rollingFriction · g (a green ~0.05, rough grass ~0.15).
  float rollingFriction = 0.0f;
};

// One point of a contact, in world space. Transient: copy what you keep.
struct ContactPoint {
  Vector3 point;      // on the surface of the other collider
  Vector3 normal;     // from the other collider towards this side
  float separation;   // negative: penetration depth
};

// What a side learns when a collision starts. Transient: valid during the callback only.
struct Collision {
  Collider* collider = nullptr;    // the other side's collider
  Rigidbody* rigidbody = nullptr;  // the other side's body, nullptr when static
  SceneObject* sceneObject = nullptr;  // the other collider's scene object
  Vector3 relativeVelocity;            // the other side's velocity minus this side's
  std::vector<ContactPoint> contacts;  // at least one

  // The contact of greatest height (y), the first one on ties.
  const ContactPoint& HighestContact() const;
};

// Base of the collider shapes. Enabled() is the collider's switch: a disabled collider (or one
// on an inactive object) touches nothing, and its body keeps moving without it.
class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return _isTrigger; }
  // A trigger touches nothing and reports bodies entering it. A trigger always stands on its
  // own object's transform, even under a Rigidbody.
  void SetIsTrigger(bool trigger);

  const PhysicsMaterial& Material() const { return _material; }
  void SetMaterial(const PhysicsMaterial& material);

  // Offset of the shape in the object's local space.
  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 center);

  // The body this collider is part of, nullptr when static or a trigger. Known once the world
  // has seen it (after the component is enabled).
  Rigidbody* AttachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  Collider(const Collider& other);
  // The shape changed: rebuild it before the next step.
  void ShapeChanged();

 private:
  friend class Detail::PhysicsWorld;
  bool _isTrigger = false;
  PhysicsMaterial _material;
  Vector3 _center;
  Detail::ColliderImpl* _impl = nullptr;  // owned by the world; never copied
};

class SphereCollider final : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f) : _radius(radius) {}
  float Radius() const { return _radius; }
  // > 0; others are refused with an error.
  void SetRadius(float radius);

 private:
  float _radius;
};

// A box of `size` (full extents) around Center(); a sloped box is a box whose object is rotated.
class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(Vector3 size = Vector3::One()) : _size(size) {}
  Vector3 Size() const { return _size; }
  // Every side > 0; others are refused with an error.
  void SetSize(Vector3 size);

 private:
  Vector3 _size;
};

// A triangle mesh, for static and kinematic colliders (ground with slopes, hole cups). On a
// dynamic body it counts as its convex hull. The mesh is copied when the shape is built.
class MeshCollider final : public Collider {
 public:
  MeshCollider() = default;
  explicit MeshCollider(std::shared_ptr<const Mesh> mesh) : _mesh(std::move(mesh)) {}
  const std::shared_ptr<const Mesh>& SharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh);

 private:
  std::shared_ptr<const Mesh> _mesh;
};

class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  // kg, > 0; others are refused with an error.
  float Mass() const { return _mass; }
  void SetMass(float mass);
  // Linear and angular drag, >= 0 (per second): each step scales the velocity by
  // 1 / (1 + drag · step). 0: none.
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool use);
  // A kinematic body is moved by its transform (or MovePosition), pushes dynamic bodies and is
  // not pushed.
  bool IsKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool kinematic);

  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(Vector3 velocity);
  // Pose of the body (the transform's world pose after a step).
  Vector3 Position() const;
  void SetPosition(Vector3 position);

  // Nothing on a kinematic body or one not in the world (disabled, inactive).
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Resting bodies fall asleep and cost nothing until touched or pushed.
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Detail::PhysicsWorld;
  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  // Set before the body enters the world (AddForce before the first step).
  Vector3 _pendingVelocity;
  Vector3 _pendingAngularVelocity;
  Detail::BodyImpl* _impl = nullptr;  // owned by the world; never copied
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
};

namespace Physics {

// Default (0, -9.81, 0).
Vector3 Gravity();
void SetGravity(Vector3 gravity);

// Layer collision matrix: objects on layers a and b (0-31, SceneObject::Layer) touch unless
// ignored. Symmetric; every pair touches by default. Takes effect at the next step.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

// Enables or disables every collider of the object and its children (inactive ones too); a
// body whose colliders are all off keeps falling and touches nothing.
void SetCollidersEnabled(SceneObject* root, bool enabled);

// The nearest non-trigger collider along the ray within maxDistance, of layers in layerMask.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = 1e6f,
             std::uint32_t layerMask = 0xFFFFFFFFu);

// Steps the world by `seconds` at once, without the engine's frame loop (benchmarks, tools).
// Contacts are reported as in a fixed step.
void Simulate(double seconds);

// Number of steps run since the world was made (tests).
std::int64_t StepCount();

#ifdef PARVENZA_TEST_HOOKS
// Tests: the world is dropped (a new one is made on next use), gravity and the layer matrix
// return to their defaults. Engine::ResetForTests calls it.
void ResetForTests();
#endif

}  // namespace Physics

}  // namespace Platform
