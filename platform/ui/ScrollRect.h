// ScrollRect: a scroll view. Its content (a RectTransform, usually a child of the viewport) moves
// with a drag begun over the view, glides on with the speed of the release (inertia) and is
// pulled back, on a critically damped spring, until it covers the viewport again (elastic
// bounds). A content as large as the viewport is thus pulled onto it exactly: a paged view swaps
// its content to bring the next page in.
//
//   auto* view = viewObject->AddComponent<Platform::ScrollRect>();
//   view->SetContent(pageRect);            // the viewport defaults to the view's own rectangle
//   view->SetVertical(false);              // horizontal paging only
//
// Drags come from the event system (IBeginDragHandler ...): the view needs a raycast target on
// its object or below it (an image, often transparent). Positions are screen pixels, turned into
// the content's parent space. Motion runs in LateUpdate on unscaled time, so a paused game
// still scrolls. A RectMask on the viewport clips what lies outside it when drawn. Main-thread only.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  // Typical values: the velocity keeps 13.5% of itself per second; the spring takes about 0.1 s.
  static constexpr float kDefaultDecelerationRate = 0.135f;
  static constexpr float kDefaultElasticity = 0.1f;

  ScrollRect() = default;
  ScrollRect(const ScrollRect&) = default;

  RectTransform* Content() const { return _content.Get(); }
  // Changing the content keeps the velocity; a drag under way continues on the new content.
  void SetContent(RectTransform* content);
  // The viewport, else the view's own rectangle.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport) { _viewport = viewport; }

  bool Horizontal() const { return _horizontal; }
  void SetHorizontal(bool on) { _horizontal = on; }
  bool Vertical() const { return _vertical; }
  void SetVertical(bool on) { _vertical = on; }
  bool Inertia() const { return _inertia; }
  void SetInertia(bool on) { _inertia = on; }
  // Fraction of the velocity kept after one second, 0 to 1.
  float DecelerationRate() const { return _decelerationRate; }
  void SetDecelerationRate(float rate);
  // Seconds the spring takes to bring the content back in bounds, > 0.
  float Elasticity() const { return _elasticity; }
  void SetElasticity(float seconds);

  // Pixels per second in the content's parent space.
  Vector2 Velocity() const { return _velocity; }
  void SetVelocity(Vector2 velocity) { _velocity = velocity; }
  void StopMovement() { _velocity = {}; }
  bool IsDragging() const { return _dragging; }

  // The move that would bring the content back within the viewport (0 when it is in bounds).
  Vector2 BoundsOffset() const;

  void OnBeginDrag(const PointerEventData& pointer) override;
  void OnDrag(const PointerEventData& pointer) override;
  void OnEndDrag(const PointerEventData& pointer) override;
  void LateUpdate() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  // A screen position in the content's parent space.
  Vector2 LocalPointer(Vector2 screen) const;
  Vector2 Masked(Vector2 move) const { return {_horizontal ? move.x : 0, _vertical ? move.y : 0}; }

  Handle<RectTransform> _content;
  Handle<RectTransform> _viewport;
  bool _horizontal = true;
  bool _vertical = true;
  bool _inertia = true;
  float _decelerationRate = kDefaultDecelerationRate;
  float _elasticity = kDefaultElasticity;

  Vector2 _velocity;
  bool _dragging = false;
  Vector2 _pointerStart;   // content-parent space, at the begin of the drag
  Vector2 _contentStart;   // the content's anchored position then
  Vector2 _previousPosition;
};

}  // namespace Platform
