// RectTransform: the rectangle of a UI element, laid out against the rectangle of its parent.
// A component beside the object's Transform: anchors (fractions of the parent's rectangle), a
// pivot (fraction of its own), a size delta and an anchored position.
//
//   auto* panel = Platform::SceneObject::Create("Panel", canvasObject)->AddComponent<Platform::RectTransform>();
//   panel->SetSizeDelta({200, 100});           // with equal anchors: 200 x 100
//   auto corners = panel->GetWorldCorners();   // screen pixels under a screen-overlay canvas
//
// The anchored position is a view of the Transform's local position: the offset of the pivot from
// the anchor reference point (the anchors interpolated by the pivot, in the parent's rectangle).
// Setting it moves the Transform; moving the Transform changes it. When a rectangle's size or
// pivot changes, its descendants keep their anchored positions (their Transforms follow).
//
// An object whose parent has no RectTransform lays out against an empty rectangle at the
// parent's origin: its size is its size delta and its anchored position its local position.
// Main-thread only, as every component.
#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/Math.h"

namespace Platform {

class RectTransform : public Component {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  Vector2 AnchorMin() const { return _anchorMin; }
  void SetAnchorMin(Vector2 anchor);
  Vector2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMax(Vector2 anchor);
  Vector2 Pivot() const { return _pivot; }
  // Moves the rectangle around the pivot: the anchored position stays.
  void SetPivot(Vector2 pivot);
  // The size beyond the span of the anchors: the size itself when the anchors meet.
  Vector2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 sizeDelta);

  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);

  // The lower-left corner relative to the lower-left anchor, and the upper-right corner relative
  // to the upper-right anchor. Setting one moves that corner alone: the other stays in place.
  Vector2 OffsetMin() const;
  void SetOffsetMin(Vector2 offset);
  Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 offset);

  // The rectangle in the object's local space: its pivot at the origin.
  Platform::Rect Rect() const;
  // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // Whether a world point, seen along the rectangle's normal, falls inside it.
  bool ContainsWorldPoint(Vector3 world) const;

  // The RectTransform of the parent object, or nullptr.
  RectTransform* ParentRect() const;

 private:
  // The parent's rectangle in the parent's local space (empty without a parent RectTransform).
  Platform::Rect ParentRectangle() const;
  Vector2 AnchorReference() const;
  // Runs a change of size or pivot while every descendant keeps its anchored position.
  template <class Change>
  void KeepingDescendants(Change&& change);

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _sizeDelta{100, 100};
};

}  // namespace Platform
