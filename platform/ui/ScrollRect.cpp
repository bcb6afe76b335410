#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/CloneMap.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace Platform {

PLATFORM_REGISTER_COMPONENT(ScrollRect, "Platform.ScrollRect");

namespace {

// Axis-aligned bounds of a rectangle's corners in another object's local space. When that object
// is the rectangle's own or an ancestor (the content in its viewport), the corners go up the
// local poses between the two only, not through the world and back down the whole hierarchy.
Rect BoundsIn(const RectTransform& rect, const Platform::Transform& space) {
  const Rect r = rect.Rect();
  const Vector3 corners[4] = {{r.XMin(), r.YMin(), 0}, {r.XMin(), r.YMax(), 0}, {r.XMax(), r.YMax(), 0},
                              {r.XMax(), r.YMin(), 0}};
  const SceneObject* owner = rect.Owner();
  const SceneObject* stop = space.Owner();
  bool below = false;
  for (const SceneObject* o = owner; o && !below; o = o->Parent()) below = o == stop;
  Vector2 lo{Mathf::kInfinity, Mathf::kInfinity};
  Vector2 hi{-Mathf::kInfinity, -Mathf::kInfinity};
  for (const Vector3& corner : corners) {
    Vector3 p = corner;
    if (below) {
      for (const SceneObject* o = owner; o != stop; o = o->Parent()) {
        const Platform::Transform& t = o->Transform();
        p = t.LocalPosition() + t.LocalRotation() * Vector3::Scale(t.LocalScale(), p);
      }
    } else if (owner) {
      p = space.InverseTransformPoint(owner->Transform().TransformPoint(p));
    }
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// How far the content must move along one axis to cover the view. A content smaller than the
// view counts as grown to the view's size about its pivot, so it settles where its pivot says.
float AxisOffset(float contentMin, float contentSize, float viewMin, float viewSize, float pivot) {
  float contentMax = contentMin + contentSize;
  if (contentSize < viewSize) {
    const float excess = viewSize - contentSize;
    contentMin -= excess * pivot;
    contentMax += excess * (1 - pivot);
  }
  const float viewMax = viewMin + viewSize;
  if (contentMin > viewMin) return viewMin - contentMin;
  if (contentMax < viewMax) return viewMax - contentMax;
  return 0;
}

}  // namespace

void ScrollRect::SetContent(RectTransform* content) {
  _content = content;
  if (_dragging && content) {
    // The drag goes on from where the pointer is, on the new content.
    _contentStart = content->AnchoredPosition();
    _pointerStart = _previousPosition;
  }
}

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* viewport = _viewport.Get()) return viewport;
  return GetComponent<RectTransform>();
}

void ScrollRect::SetDecelerationRate(float rate) {
  if (!(rate >= 0 && rate <= 1)) {
    Log::Error(fmt::format("[UI] Deceleration rate {} refused for '{}': it must lie in 0..1; it stays {}.", rate,
                           Name(), _decelerationRate));
    return;
  }
  _decelerationRate = rate;
}

void ScrollRect::SetElasticity(float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    Log::Error(fmt::format("[UI] Elasticity {} refused for '{}': it must be a time > 0 s; it stays {}.", seconds,
                           Name(), _elasticity));
    return;
  }
  _elasticity = seconds;
}

Vector2 ScrollRect::LocalPointer(Vector2 screen) const {
  RectTransform* content = _content.Get();
  if (!content || !content->Owner()->Parent()) return screen;
  const Vector3 local = content->Owner()->Parent()->Transform().InverseTransformPoint({screen.x, screen.y, 0});
  return {local.x, local.y};
}

Vector2 ScrollRect::BoundsOffset() const {
  RectTransform* content = _content.Get();
  RectTransform* viewport = Viewport();
  if (!content || !viewport || !content->Owner()->Parent()) return {};
  // Both in the content's parent space, where the anchored position moves.
  const Platform::Transform& space = content->Owner()->Parent()->Transform();
  const Rect c = BoundsIn(*content, space);
  const Rect v = BoundsIn(*viewport, space);
  const Vector2 pivot = content->Pivot();
  return Masked({AxisOffset(c.x, c.width, v.x, v.width, pivot.x), AxisOffset(c.y, c.height, v.y, v.height, pivot.y)});
}

void ScrollRect::OnBeginDrag(const PointerEventData& pointer) {
  RectTransform* content = _content.Get();
  if (!content) return;
  _dragging = true;
  _velocity = {};
  _pointerStart = LocalPointer(pointer.position);
  _previousPosition = _pointerStart;
  _contentStart = content->AnchoredPosition();
}

void ScrollRect::OnDrag(const PointerEventData& pointer) {
  RectTransform* content = _content.Get();
  if (!_dragging || !content) return;
  const Vector2 local = LocalPointer(pointer.position);
  _previousPosition = local;
  const Vector2 target = _contentStart + Masked(local - _pointerStart);
  const Vector2 before = content->AnchoredPosition();
  content->SetAnchoredPosition(target);
  // The release speed: the last frames' motion, smoothed.
  const float dt = static_cast<float>(Time::UnscaledDeltaTime());
  if (dt > 0) _velocity = Vector2::Lerp(_velocity, (target - before) / dt, std::min(1.0f, dt * 10));
}

void ScrollRect::OnEndDrag(const PointerEventData& pointer) {
  _dragging = false;
  if (!_inertia) _velocity = {};
}

void ScrollRect::OnDisable() { _dragging = false; }

void ScrollRect::LateUpdate() {
  RectTransform* content = _content.Get();
  if (!content || _dragging) return;
  const float dt = static_cast<float>(Time::UnscaledDeltaTime());
  if (!(dt > 0)) return;
  const Vector2 offset = BoundsOffset();
  Vector2 position = content->AnchoredPosition();
  const float axisOffset[2] = {offset.x, offset.y};
  float* axisPosition[2] = {&position.x, &position.y};
  float* axisVelocity[2] = {&_velocity.x, &_velocity.y};
  bool moved = false;
  for (int axis = 0; axis < 2; ++axis) {
    float& p = *axisPosition[axis];
    float& v = *axisVelocity[axis];
    // Float noise of the corners' round trip counts as in bounds.
    if (std::abs(axisOffset[axis]) > 0.001f) {
      // Out of bounds: the spring pulls the content back, the glide's speed feeding into it.
      const float target = p + axisOffset[axis];
      p = Mathf::SmoothDamp(p, target, v, _elasticity, dt);
      // Within a hundredth of a unit it is home: settle there, so the view comes to rest.
      if (std::abs(target - p) < 0.01f) {
        p = target;
        v = 0;
      }
      moved = true;
    } else if (_inertia && v != 0) {
      v *= std::pow(_decelerationRate, dt);
      if (std::abs(v) < 1) v = 0;
      p += v * dt;
      moved = true;
    } else {
      v = 0;
    }
  }
  if (moved) content->SetAnchoredPosition(position);
}

void ScrollRect::RemapReferences(const CloneMap& map) {
  map.Remap(_content);
  map.Remap(_viewport);
}

}  // namespace Platform
