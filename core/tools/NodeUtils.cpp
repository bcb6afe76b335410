/*
 * Helpers that place, scale, search and empty scene nodes, fit rectangles to a size and compute
 * small vector values. The setters taking three components read the current value and pass it
 * through Merge, where NaN means "keep this one". Overloads for scene objects go through NodeOf,
 * so a null object becomes a null node and ends in the same early exit. Destroying children relies
 * on the copied list in ForAllChildren, and both name searches walk the tree with their own stack.
 */
#include "core/tools/NodeUtils.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Random.h"

namespace Selvik::Tools::Extensions {

using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;

namespace {

// The current value with every non-NaN component of (x, y, z) put in.
Vector3 Merge(Vector3 current, float x, float y, float z) {
  // With current (1, 2, 3), the arguments (NaN, 5, NaN) give (1, 5, 3). The test must be isnan,
  // since NaN compares unequal even to itself.
  return {std::isnan(x) ? current.x : x, std::isnan(y) ? current.y : y, std::isnan(z) ? current.z : z};
}

Transform* NodeOf(SceneObject* sceneObject) { return sceneObject ? &sceneObject->Transform() : nullptr; }

}  // namespace

// Scale is reset through the local setter, unlike position and rotation, so a scaled parent still
// affects the node's final size.
void NodeUtils::Reset(Transform* node) {
  if (!node) return;
  node->SetPosition(Vector3::Zero());
  node->SetRotation(Platform::Quaternion::Identity());
  node->SetLocalScale(Vector3::One());
}

void NodeUtils::ApplyFrom(Transform* dst, const Transform* src) {
  if (!dst || !src) return;
  dst->SetPosition(src->Position());
  dst->SetRotation(src->Rotation());
  dst->SetLocalScale(src->LocalScale());
}

// Radians to degrees, counted from the positive x axis within -180 to 180: (0, 1) gives about 90,
// (0, -1) about -90, and the zero vector 0.
float NodeUtils::ToAngle(Platform::Vector2 vector) { return std::atan2(vector.y, vector.x) * 57.29578f; }

void NodeUtils::SetPosition(Transform* node, float x, float y, float z) {
  if (node) node->SetPosition(Merge(node->Position(), x, y, z));
}

void NodeUtils::SetLocalPosition(Transform* node, float x, float y, float z) {
  if (node) node->SetLocalPosition(Merge(node->LocalPosition(), x, y, z));
}

void NodeUtils::SetRotation(Transform* node, float x, float y, float z) {
  if (node) node->SetEulerAngles(Merge(node->EulerAngles(), x, y, z));
}

void NodeUtils::SetLocalRotation(Transform* node, float x, float y, float z) {
  if (node) node->SetLocalEulerAngles(Merge(node->LocalEulerAngles(), x, y, z));
}

void NodeUtils::SetScale(Transform* node, float x, float y, float z) {
  if (node) node->SetLocalScale(Merge(node->LocalScale(), x, y, z));
}

void NodeUtils::SetAllScale(Transform* node, float scale) {
  if (node) node->SetLocalScale({scale, scale, scale});
}

// The single-axis setters write their argument as it is, without Merge: NaN does not mean "keep"
// here.
void NodeUtils::SetScaleX(Transform* node, float x) {
  if (node) node->SetLocalScale({x, node->LocalScale().y, node->LocalScale().z});
}
void NodeUtils::SetScaleY(Transform* node, float y) {
  if (node) node->SetLocalScale({node->LocalScale().x, y, node->LocalScale().z});
}
void NodeUtils::SetScaleZ(Transform* node, float z) {
  if (node) node->SetLocalScale({node->LocalScale().x, node->LocalScale().y, z});
}
void NodeUtils::SetScaleX(SceneObject* sceneObject, float x) { SetScaleX(NodeOf(sceneObject), x); }
void NodeUtils::SetScaleY(SceneObject* sceneObject, float y) { SetScaleY(NodeOf(sceneObject), y); }
void NodeUtils::SetScaleZ(SceneObject* sceneObject, float z) { SetScaleZ(NodeOf(sceneObject), z); }

void NodeUtils::ForAllChildren(Transform* node, const std::function<void(Transform*)>& action) {
  // Calling an empty std::function would throw, so a missing action counts as nothing to do. Only
  // direct children are visited.
  if (!node || !node->Owner() || !action) return;
  // A copy: the action may change the children. Destroys are deferred, so the pointers hold.
  const std::vector<SceneObject*> children = node->Owner()->Children();
  for (SceneObject* child : children) action(&child->Transform());
}

void NodeUtils::ForAllChildren(SceneObject* sceneObject, const std::function<void(Transform*)>& action) {
  ForAllChildren(NodeOf(sceneObject), action);
}

void NodeUtils::DestroyAllChildren(Transform* node) {
  ForAllChildren(node, [](Transform* child) { Platform::Destroy(child->Owner()); });
}

// Each axis is drawn separately around zero: an extent of 4 gives -2 to 2. The result is an offset
// from the box's centre.
Vector3 NodeUtils::RandomPointInside(Vector3 size) {
  auto draw = [](float extent) { return Platform::Random::Range(-extent / 2, extent / 2); };
  return {draw(size.x), draw(size.y), draw(size.z)};
}

void NodeUtils::Rescale(Platform::RectTransform* rect, int width, int height, RESCALE_MODE mode) {
  if (!rect) return;
  const Platform::Vector2 size = rect->SizeDelta();
  // Written as negated comparisons so that a NaN size is refused too; the divisions below need
  // sizes above zero.
  if (!(size.x > 0) || !(size.y > 0) || width < 0 || height < 0) {
    Platform::Log::Warning(fmt::format(
        "[NodeUtils] Cannot rescale '{}' of size {}x{} to {}x{}: both sizes must be positive. It keeps its size.",
        rect->Name(), size.x, size.y, width, height));
    return;
  }
  const float byWidth = static_cast<float>(width) / size.x;
  const float byHeight = static_cast<float>(height) / size.y;
  // One factor for both axes keeps the proportions. Fitting 200x100 to 300x300 gives factors 1.5
  // and 3: COVER takes 3 (600x300, overflowing), any other mode 1.5 (300x150, inside).
  const float factor = mode == RESCALE_MODE::COVER ? std::max(byWidth, byHeight) : std::min(byWidth, byHeight);
  rect->SetSizeDelta(size * factor);
}

Transform* NodeUtils::FindChildWithName(Transform* node, std::string_view name) {
  if (!node || !node->Owner()) return nullptr;
  if (node->Owner()->Name() == name) return node;
  // Each node's direct children are looked at before any of their subtrees. A stack of nodes
  // whose children are still to be looked at, in place of recursion.
  std::vector<SceneObject*> pending{node->Owner()};
  while (!pending.empty()) {
    SceneObject* parent = pending.back();
    pending.pop_back();
    const auto& children = parent->Children();
    for (SceneObject* child : children)
      if (child->Name() == name) return &child->Transform();
    // Pushed in reverse so the first child is popped next; its whole subtree is searched before
    // the second child's children.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return nullptr;
}

// Lists matches parent first, each child followed by its subtree, including the node itself. The
// order can differ from FindChildWithName: if A holds B and C, B holds D, and C and D share the
// name, that search returns C while this list starts with D.
std::vector<Transform*> NodeUtils::FindChildrenWithName(Transform* node, std::string_view name) {
  std::vector<Transform*> found;
  if (!node || !node->Owner()) return found;
  std::vector<SceneObject*> pending{node->Owner()};
  while (!pending.empty()) {
    SceneObject* object = pending.back();
    pending.pop_back();
    if (object->Name() == name) found.push_back(&object->Transform());
    const auto& children = object->Children();
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return found;
}

}  // namespace Selvik::Tools::Extensions
