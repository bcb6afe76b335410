// NodeUtils: edits of a node's position, rotation and scale that may leave components unchanged,
// child traversal and search, and the FIT/COVER rescale of a UI rectangle.
//
//   NodeUtils::SetPosition(&ball->Transform(), NodeUtils::kKeep, 2.5f);   // only the world y
//   NodeUtils::ForAllChildren(&list->Transform(), [](Platform::Transform* child) { ... });
//   Platform::Transform* hole = NodeUtils::FindChildWithName(&chunk->Transform(), "Hole");
//
// A node is a scene object's Transform. Every component argument of the Set operations defaults
// to kKeep (NaN): a NaN component keeps the current value. A null node is ignored (and found
// nowhere). Main-thread only.
#pragma once

#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "core/tools/RESCALE_MODE.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace Selvik::Tools::Extensions {

class NodeUtils {
 public:
  NodeUtils() = delete;

  static constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();

  // World position (0, 0, 0), world rotation identity, local scale (1, 1, 1).
  static void Reset(Platform::Transform* node);
  // dst takes src's world position, world rotation and local scale.
  static void ApplyFrom(Platform::Transform* dst, const Platform::Transform* src);

  static Platform::Vector3 Clone(Platform::Vector3 vector) { return vector; }
  static Platform::Vector2 Clone(Platform::Vector2 vector) { return vector; }
  // Euler angles in degrees, and back.
  static Platform::Vector3 ToVector(Platform::Quaternion rotation) { return rotation.EulerAngles(); }
  static Platform::Quaternion ToQuaternion(Platform::Vector3 eulerDegrees) { return Platform::Quaternion::Euler(eulerDegrees); }
  // atan2(y, x) in degrees.
  static float ToAngle(Platform::Vector2 vector);

  static void SetPosition(Platform::Transform* node, float x = kKeep, float y = kKeep, float z = kKeep);
  static void SetLocalPosition(Platform::Transform* node, float x = kKeep, float y = kKeep, float z = kKeep);
  // Euler degrees; a NaN component keeps that angle of the current world (local) rotation.
  static void SetRotation(Platform::Transform* node, float x = kKeep, float y = kKeep, float z = kKeep);
  static void SetLocalRotation(Platform::Transform* node, float x = kKeep, float y = kKeep, float z = kKeep);
  // The local scale.
  static void SetScale(Platform::Transform* node, float x = kKeep, float y = kKeep, float z = kKeep);
  static void SetAllScale(Platform::Transform* node, float scale);
  static void SetScaleX(Platform::Transform* node, float x);
  static void SetScaleY(Platform::Transform* node, float y);
  static void SetScaleZ(Platform::Transform* node, float z);
  static void SetScaleX(Platform::SceneObject* sceneObject, float x);
  static void SetScaleY(Platform::SceneObject* sceneObject, float y);
  static void SetScaleZ(Platform::SceneObject* sceneObject, float z);

  // Calls action once for each direct child, in child order, over a snapshot taken first: the
  // action may re-parent or destroy children.
  static void ForAllChildren(Platform::Transform* node, const std::function<void(Platform::Transform*)>& action);
  static void ForAllChildren(Platform::SceneObject* sceneObject, const std::function<void(Platform::Transform*)>& action);
  // Destroys the scene object of every direct child (at the end of the frame).
  static void DestroyAllChildren(Platform::Transform* node);

  static Platform::Vector3 To3(Platform::Vector2 vector, float z = 0) { return {vector.x, vector.y, z}; }
  static Platform::Vector2 To2(Platform::Vector3 vector) { return {vector.x, vector.y}; }
  // Each component uniform in [-size/2, size/2], from the engine's random source.
  static Platform::Vector3 RandomPointInside(Platform::Vector3 size);

  // Scales the rectangle's size delta by one factor so that it fits inside (FIT) or covers (COVER)
  // width x height; position and anchors stay. A rectangle without a positive size, or a negative
  // target, is left as it is, with a warning.
  static void Rescale(Platform::RectTransform* rect, int width, int height, RESCALE_MODE mode = RESCALE_MODE::FIT);

  // The first node named `name` (exact match): the node itself, else its direct children in
  // order, else the same search in each child's subtree in child order; nullptr when none.
  static Platform::Transform* FindChildWithName(Platform::Transform* node, std::string_view name);
  // Every node of the subtree (the node included) named `name`, in depth-first pre-order.
  static std::vector<Platform::Transform*> FindChildrenWithName(Platform::Transform* node, std::string_view name);
};

}  // namespace Selvik::Tools::Extensions
