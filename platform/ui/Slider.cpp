/*
 * Keeps a number within a range, shows it through the anchors of a fill and a handle, and lets the
 * pointer drag it. Every write of the value ends in Set, which constrains it, stores it, lays out
 * the visuals and then notifies. Update polls the input each frame: a press starts a drag,
 * TrackPosition turns the pointer into a fraction of the track, and DragTo passes that, less the
 * grab offset, to SetNormalizedValue. The drag state lives in the dragging flag and the grab
 * offset, both set on the press.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/ui/EventSystem.h"

namespace Platform {

void Slider::SetRange(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max)) {
    Log::Error(fmt::format("[UI] Range {} to {} refused for slider '{}': both ends must be finite numbers; "
                           "it stays {} to {}.",
                           min, max, Name(), _minValue, _maxValue));
    return;
  }
  _minValue = min;
  _maxValue = max;
  // Passing the old value through Set again clamps it to the new range and redraws: a value of 8
  // becomes 5, with an event, when 0 to 10 shrinks to 0 to 5.
  Set(_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
  _wholeNumbers = whole;
  Set(_value, true);
}

void Slider::SetValue(float value) {
  if (!std::isfinite(value)) {
    Log::Error(fmt::format("[UI] Value {} refused for slider '{}': it must be a finite number; it stays {}.", value,
                           Name(), _value));
    return;
  }
  Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
  if (std::isfinite(value)) Set(value, false);
}

// In double precision: the range may span every float (an inspector slider over a type's
// limits), whose width overflows a float.
float Slider::NormalizedValue() const {
  // Equal ends would divide zero by zero below.
  if (_minValue == _maxValue) return 0;
  // Also holds for a range from high to low: from 10 to 0, the value 7 gives -3 / -10 = 0.3.
  const double t = (static_cast<double>(_value) - _minValue) / (static_cast<double>(_maxValue) - _minValue);
  return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void Slider::SetNormalizedValue(float normalized) {
  if (!std::isfinite(normalized)) return;
  const double t = std::clamp(static_cast<double>(normalized), 0.0, 1.0);
  Set(static_cast<float>(_minValue + (static_cast<double>(_maxValue) - _minValue) * t), true);
}

float Slider::Constrained(float value) const {
  // The minimum may lie above the maximum, while std::clamp requires ordered bounds.
  const float low = std::min(_minValue, _maxValue), high = std::max(_minValue, _maxValue);
  if (_wholeNumbers) value = std::round(value);
  return std::clamp(value, low, high);
}

void Slider::Set(float value, bool notify) {
  value = Constrained(value);
  const bool changed = value != _value;
  _value = value;
  // Runs even when the value is unchanged, because a new range moves the handle too. The event
  // comes last, so listeners find the value and the visuals up to date.
  UpdateVisuals();
  if (changed && notify) OnValueChanged.Invoke(_value);
}

void Slider::SetDirection(Direction direction) {
  _direction = direction;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* fill) {
  _fillRect = fill;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
  _handleRect = handle;
  UpdateVisuals();
}

RectTransform* Slider::TrackRect() const {
  if (RectTransform* handle = _handleRect.Get())
    if (RectTransform* parent = handle->ParentRect()) return parent;
  if (RectTransform* fill = _fillRect.Get())
    if (RectTransform* parent = fill->ParentRect()) return parent;
  return GetComponent<RectTransform>();
}

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const int axis = Axis();
  // Right to left at a normalised value of 0.3, this is 0.7: the fill spans 0.7 to 1 and the
  // handle sits at 0.7.
  const float at = Reversed() ? 1 - n : n;
  const auto along = [axis](float value, float across) {
    return axis == 0 ? Vector2{value, across} : Vector2{across, value};
  };
  if (RectTransform* fill = _fillRect.Get()) {
    // From the track's start: the left or bottom edge, or the far one when reversed.
    const Vector2 min = along(Reversed() ? at : 0, 0), max = along(Reversed() ? 1 : at, 1);
    if (fill->AnchorMin() != min) fill->SetAnchorMin(min);
    if (fill->AnchorMax() != max) fill->SetAnchorMax(max);
  }
  if (RectTransform* handle = _handleRect.Get()) {
    const Vector2 min = along(at, 0), max = along(at, 1);
    if (handle->AnchorMin() != min) handle->SetAnchorMin(min);
    if (handle->AnchorMax() != max) handle->SetAnchorMax(max);
  }
}

// The result is not clamped: a pointer beyond the track's ends gives less than 0 or more than 1.
// Without a usable track it is the current normalised value.
float Slider::TrackPosition(Vector2 screenPoint) const {
  const RectTransform* track = TrackRect();
  if (!track || !track->Owner()) return NormalizedValue();
  const Vector3 local = track->Transform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
  const Rect r = track->Rect();
  const int axis = Axis();
  const float size = axis == 0 ? r.width : r.height;
  // Written as a negation so that a NaN size is caught along with a zero one.
  if (!(std::fabs(size) > 1e-6f)) return NormalizedValue();
  // On a track from -100 to 100, a local x of 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
  const float t = ((axis == 0 ? local.x - r.XMin() : local.y - r.YMin())) / size;
  return Reversed() ? 1 - t : t;
}

// A handle at 0.5 grabbed at 0.53 has the offset 0.03, so the press itself yields 0.5 again and
// the value stays.
void Slider::DragTo(Vector2 screenPoint) { SetNormalizedValue(Mathf::Clamp01(TrackPosition(screenPoint) - _grabOffset)); }

void Slider::Update() {
  if (!IsInteractable()) {
    // Losing interactability ends the drag; only a new press starts another.
    _dragging = false;
    return;
  }
  if (Input::PointerPressed()) {
    const Vector2 press = Input::PressPosition();
    const EventSystem* events = EventSystem::Current();
    const RectTransform* rect = GetComponent<RectTransform>();
    // With an event system the click target at the press must be this very object; without one the
    // rectangle alone decides.
    const bool onSlider = events ? events->ClickTargetAt(press) == Owner()
                                 : rect && rect->ContainsWorldPoint({press.x, press.y, 0});
    if (onSlider) {
      const RectTransform* handle = _handleRect.Get();
      const bool onHandle = handle && handle->Owner() && handle->Owner()->ActiveInHierarchy() &&
                            handle->ContainsWorldPoint({press.x, press.y, 0});
      // Grabbed by the handle: it keeps its place under the pointer. Elsewhere: it jumps there.
      _grabOffset = onHandle ? TrackPosition(press) - NormalizedValue() : 0;
      _dragging = true;
      DragTo(press);
    }
  }
  if (!_dragging) return;
  // Comes before the release check, so the pointer's position in the frame of the release still
  // counts.
  DragTo(Input::PointerPosition());
  if (!Input::PointerHeld()) _dragging = false;
}

void Slider::RemapReferences(const CloneMap& map) {
  // A clone starts with copies of these handles, so they need remapping along with the listeners'
  // references.
  map.Remap(_fillRect);
  map.Remap(_handleRect);
  OnValueChanged.RemapReferences(map);
}

}  // namespace Platform
