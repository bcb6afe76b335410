// Transform: the pose of a scene object, local to its parent (position, rotation, scale), and
// its world pose through the hierarchy. Every scene object has exactly one.
//
//   auto& t = ball->Transform();
//   t.SetLocalPosition({0, 1, 0});
//   Platform::Vector3 world = t.Position();   // through every parent
#pragma once

#include <cstdint>

#include "platform/Math.h"

namespace Platform {

class SceneObject;

namespace Detail {
// Counts changes of any local pose or parent. Readers that copy world poses elsewhere (the
// physics world's static colliders) compare it to skip their sync when nothing moved.
inline std::uint64_t g_transformEpoch = 0;
// Counts changes of parents (SetParent): the physics world then sees which body each collider
// belongs to again.
inline std::uint64_t g_hierarchyEpoch = 0;
// Counts changes that can move a UI layout: objects created, linked, unlinked or switched on or
// off, components added or removed, rectangles resized, re-anchored or re-pivoted. Layout groups
// compare it to skip their check of the cells when nothing of the kind happened.
inline std::uint64_t g_layoutEpoch = 0;
}  // namespace Detail

class Transform {
 public:
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject* Owner() const { return _owner; }

  Vector3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p) {
    _localPosition = p;
    ++Detail::g_transformEpoch;
  }
  Quaternion LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quaternion q) {
    _localRotation = q.Normalized();
    ++Detail::g_transformEpoch;
  }
  Vector3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) {
    _localScale = s;
    ++Detail::g_transformEpoch;
  }
  Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  // World pose. With non-uniform scales under rotations the world scale is an approximation.
  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Quaternion Rotation() const;
  void SetRotation(Quaternion world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 LossyScale() const;

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  // A point or direction of this object's local space in world space, and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

  // Moves by a world-space offset.
  void Translate(Vector3 worldOffset) { SetPosition(Position() + worldOffset); }
  // Turns the forward axis towards a world point.
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());

 private:
  friend class SceneObject;
  explicit Transform(SceneObject* owner) : _owner(owner) {}
  const Transform* ParentTransform() const;

  SceneObject* _owner;
  Vector3 _localPosition;
  Quaternion _localRotation;
  Vector3 _localScale = Vector3::One();
};

}  // namespace Platform
