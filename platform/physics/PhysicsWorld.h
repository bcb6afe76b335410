// The physics world behind Physics.h: one Bullet discrete dynamics world for the process, made
// on first use. Colliders and bodies register while enabled; structure changes (a collider or
// body switched on or off, a shape edited) are applied before the next step, and removals at
// once so that a collider switched off inside a contact callback touches nothing more.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Physics.h"

namespace Platform::Detail {

class PhysicsWorld {
 public:
  // The world, made on first call.
  static PhysicsWorld& Get();
  // The world when one exists (the engine's fixed step costs nothing without physics).
  static PhysicsWorld* Existing();
  static void Drop();

  ~PhysicsWorld();

  void AddCollider(Collider* collider);
  // immediate: the body losing the collider is rebuilt at once (a collider switched off in a
  // callback); a destructor passes false, as the objects around may be half deleted.
  void RemoveCollider(Collider* collider, bool immediate = true);
  void ColliderChanged(Collider* collider);
  void AddBody(Rigidbody* body);
  void RemoveBody(Rigidbody* body);
  void BodySettingsChanged(Rigidbody* body);

  // One step of `seconds`: structure, poses in, Bullet step, poses out, contact callbacks.
  void Step(double seconds);
  // Applies pending structure and transform changes (before a step or a query).
  void Refresh();

  Vector3 BodyVelocity(const Rigidbody* body) const;
  void SetBodyVelocity(Rigidbody* body, Vector3 velocity);
  Vector3 BodyAngularVelocity(const Rigidbody* body) const;
  void SetBodyAngularVelocity(Rigidbody* body, Vector3 velocity);
  void SetBodyPosition(Rigidbody* body, Vector3 position);
  void AddForce(Rigidbody* body, Vector3 force, ForceMode mode, bool torque);
  bool IsSleeping(const Rigidbody* body) const;
  void WakeUp(Rigidbody* body);
  Rigidbody* AttachedBody(const Collider* collider) const;

  void SetGravity(Vector3 gravity);
  Vector3 Gravity() const { return _gravity; }
  void LayerMatrixChanged();
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
               std::uint32_t layerMask);
  std::int64_t StepCount() const { return _steps; }

  struct Bullet;  // the Bullet objects, kept out of this header

 private:
  PhysicsWorld();

  std::unique_ptr<Bullet> _bullet;
  Vector3 _gravity;
  std::vector<ColliderImpl*> _colliders;  // enabled colliders, in order of enabling
  std::vector<BodyImpl*> _bodies;         // enabled bodies, in order of enabling
  std::vector<std::uint64_t> _touching;   // pairs touching after the last step (sorted keys)
  std::vector<std::uint64_t> _touchingNext;
  struct PointRecord;
  std::vector<PointRecord> _points;  // this step's contact points (scratch, kept for capacity)
  // Slows rolling spheres along their heading after a step (Bullet's rolling friction does not).
  void ApplyRollingResistance(double seconds);
  struct RollingContact;
  std::vector<RollingContact> _rolling;  // scratch, kept for capacity
  std::uint64_t _syncedTransforms = ~0ull;  // Detail::g_transformEpoch after the last sync
  std::uint64_t _seenHierarchy = 0;         // Detail::g_hierarchyEpoch at the last refresh
  std::uint64_t _nextId = 1;
  std::int64_t _steps = 0;
  double _dampingStep = 0;  // the step the bodies' damping was computed for
  bool _structureDirty = false;
  bool _filtersDirty = false;

  friend struct PhysicsWorldAccess;
};

// Layer matrix as Bullet collision masks: bit b of row a set when layers a and b touch.
std::uint32_t LayerMask(int layer);
void SetLayerMaskRow(int layer, std::uint32_t mask);

}  // namespace Platform::Detail
