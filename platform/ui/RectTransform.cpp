/*
 * Derives a UI rectangle from its anchors, pivot and size delta, and converts between local and
 * anchored position. Nothing is cached: Rect asks the parent for its rectangle, which asks its own
 * parent in turn. The anchored position is not stored either, so code that shifts the anchor
 * reference must read it first and write it back after. The setters for anchors, pivot, size and
 * offsets run inside KeepingDescendants, which does this for the subtree.
 */
#include "platform/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "platform/SceneObject.h"

namespace Platform {

RectTransform* RectTransform::ParentRect() const {
  SceneObject* owner = Owner();
  SceneObject* parent = owner ? owner->Parent() : nullptr;
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRectangle() const {
  const RectTransform* parent = ParentRect();
  return parent ? parent->Rect() : Platform::Rect{};
}

Vector2 RectTransform::AnchorReference() const {
  Platform::Rect parent = ParentRectangle();
  // With anchors 0 and 1, pivot 0.25 and a parent spanning -100 to 100, the anchor is 0.25 and the
  // reference -100 + 0.25 * 200 = -50.
  Vector2 anchor{_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x,
            _anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y};
  return parent.Position() + Vector2::Scale(anchor, parent.Size());
}

Rect RectTransform::Rect() const {
  // A parent 200 wide, anchors 0 to 1 and a size delta of -20 give a width of 180; with pivot 0.5,
  // x starts at -90.
  Vector2 size = _sizeDelta + Vector2::Scale(ParentRectangle().Size(), _anchorMax - _anchorMin);
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchoredPosition() const {
  if (!Owner()) return {};
  Vector3 local = Transform().LocalPosition();
  return Vector2{local.x, local.y} - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  if (!Owner()) return;
  Vector2 at = AnchorReference() + position;
  Vector3 local = Transform().LocalPosition();
  Transform().SetLocalPosition({at.x, at.y, local.z});
}

template <class Change>
void RectTransform::KeepingDescendants(Change&& change) {
  ++Detail::g_layoutEpoch;  // every change of size, anchors or pivot comes through here
  // Filled before the change: the old positions cannot be derived once the parent rectangles
  // differ.
  std::vector<std::pair<RectTransform*, Vector2>> kept;
  if (SceneObject* owner = Owner()) {
    for (RectTransform* rect : owner->GetComponentsInChildren<RectTransform>(true))
      if (rect != this) kept.emplace_back(rect, rect->AnchoredPosition());
  }
  change();
  // Each position is measured from its parent's rectangle, which is final by now.
  for (auto& [rect, position] : kept) rect->SetAnchoredPosition(position);
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
  if (anchor == _anchorMin) return;  // layouts set the same values every frame: no walk of the subtree
  KeepingDescendants([&] {
    // The kept list leaves this rectangle out, so its own position is saved here, before the new
    // anchor shifts the reference.
    Vector2 position = AnchoredPosition();
    _anchorMin = anchor;
    SetAnchoredPosition(position);
  });
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
  if (anchor == _anchorMax) return;  // layouts set the same values every frame: no walk of the subtree
  KeepingDescendants([&] {
    Vector2 position = AnchoredPosition();
    _anchorMax = anchor;
    SetAnchoredPosition(position);
  });
}

void RectTransform::SetPivot(Vector2 pivot) {
  if (pivot == _pivot) return;  // layouts set the same values every frame: no walk of the subtree
  KeepingDescendants([&] {
    Vector2 position = AnchoredPosition();
    _pivot = pivot;
    SetAnchoredPosition(position);
  });
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
  if (sizeDelta == _sizeDelta) return;  // layouts set the same values every frame: no walk of the subtree
  // The anchor reference does not depend on the size delta, so this rectangle's own position needs
  // no restoring.
  KeepingDescendants([&] { _sizeDelta = sizeDelta; });
}

Vector2 RectTransform::OffsetMin() const {
  // The anchor span cancels out between reference and size, which leaves the size delta's share.
  return AnchoredPosition() - Vector2::Scale(_sizeDelta, _pivot);
}

Vector2 RectTransform::OffsetMax() const {
  return AnchoredPosition() + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
  KeepingDescendants([&] {
    Vector2 shift = offset - OffsetMin();
    Vector2 position = AnchoredPosition();
    // With pivot 0.5, position 0 and size delta 100, moving the minimum from -50 to -30 gives
    // shift 20, size 80 and position 10; the maximum stays at 10 + 40 = 50.
    _sizeDelta -= shift;
    SetAnchoredPosition(position + Vector2::Scale(shift, Vector2::One() - _pivot));
  });
}

void RectTransform::SetOffsetMax(Vector2 offset) {
  KeepingDescendants([&] {
    Vector2 shift = offset - OffsetMax();
    Vector2 position = AnchoredPosition();
    _sizeDelta += shift;
    SetAnchoredPosition(position + Vector2::Scale(shift, _pivot));
  });
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Platform::Rect r = Rect();
  std::array<Vector3, 4> corners = {Vector3{r.XMin(), r.YMin(), 0}, Vector3{r.XMin(), r.YMax(), 0},
                                    Vector3{r.XMax(), r.YMax(), 0}, Vector3{r.XMax(), r.YMin(), 0}};
  if (!Owner()) return corners;
  for (Vector3& corner : corners) corner = Transform().TransformPoint(corner);
  return corners;
}

bool RectTransform::ContainsWorldPoint(Vector3 world) const {
  if (!Owner()) return false;
  Vector3 local = Transform().InverseTransformPoint(world);
  return Rect().Contains({local.x, local.y});
}

}  // namespace Platform
