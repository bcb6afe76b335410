/*
 * Converts positions, rotations and scales between local and world space by recursing up the
 * owner's parents. Only local values are stored, so a world query costs one step per ancestor and
 * follows any change to a parent. The world setters turn their input into parent space first and
 * then advance g_transformEpoch.
 */
#include "platform/Transform.h"

#include "platform/SceneObject.h"

namespace Platform {
namespace {
// A scale of 0 gives 0 instead of infinity, so a flattened axis converts back to 0.
float SafeInverse(float s) { return s == 0 ? 0 : 1 / s; }
}  // namespace

const Transform* Transform::ParentTransform() const {
  SceneObject* parent = _owner ? _owner->Parent() : nullptr;
  return parent ? &parent->Transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotation, then translation: with scale 2, no rotation and position 5, a local x of
  // 1 becomes 7.
  Vector3 inParent = _localPosition + _localRotation * Vector3::Scale(_localScale, local);
  const Transform* parent = ParentTransform();
  return parent ? parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* parent = ParentTransform();
  // The inverse undoes the outermost parent first, then this node's translation, rotation and
  // scale in reverse order.
  Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
  Vector3 unrotated = _localRotation.Inverse() * (inParent - _localPosition);
  return {unrotated.x * SafeInverse(_localScale.x), unrotated.y * SafeInverse(_localScale.y),
          unrotated.z * SafeInverse(_localScale.z)};
}

Vector3 Transform::Position() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* parent = ParentTransform();
  _localPosition = parent ? parent->InverseTransformPoint(world) : world;
  ++Detail::g_transformEpoch;
}

Quaternion Transform::Rotation() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Quaternion world) {
  const Transform* parent = ParentTransform();
  // Normalizing stops rounding errors from building up over repeated sets.
  _localRotation = (parent ? parent->Rotation().Inverse() * world : world).Normalized();
  ++Detail::g_transformEpoch;
}

Vector3 Transform::LossyScale() const {
  const Transform* parent = ParentTransform();
  return parent ? Vector3::Scale(parent->LossyScale(), _localScale) : _localScale;
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
  Vector3 direction = worldTarget - Position();
  if (direction.SqrMagnitude() == 0) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

}  // namespace Platform
