// Slider: a UI control for a number between a minimum and a maximum, shown by a fill that grows
// from the start of its track and a handle at the value. A press on the slider moves the value to
// the pointer and a drag carries it along; a press on the handle keeps the handle where it was
// grabbed, so the value does not jump.
//
//   auto* slider = object->AddComponent<Platform::Slider>();   // on an object with an Image
//   slider->SetFillRect(fill);          // stretched from the track's start to the value
//   slider->SetHandleRect(handle);      // placed at the value, across the track
//   slider->SetRange(0, 10); slider->SetWholeNumbers(true);
//   slider->OnValueChanged.Add([](float v) { Platform::Log::Info(std::to_string(v)); });
//
// The track is the handle's parent rectangle (else the fill's parent, else the slider's own). The
// fill and the handle are laid out by their anchors: along the track the fill spans 0 to the
// normalised value and the handle sits at it; across it both span the track. Their size delta
// stays the designer's (a handle 20 units wide, a fill inset by a margin).
//
// OnValueChanged carries every change of the value (a drag, SetValue, a new range that moves it).
// Non-finite numbers are refused with an error. Main-thread only.
#pragma once

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Platform {

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Slider() = default;
  Slider(const Slider&) = default;

  float MinValue() const { return _minValue; }
  float MaxValue() const { return _maxValue; }
  void SetMinValue(float min) { SetRange(min, _maxValue); }
  void SetMaxValue(float max) { SetRange(_minValue, max); }
  // Both ends at once, so a range moved past the old one needs no order of calls. A minimum
  // above the maximum is taken as given: the slider then runs from high to low.
  void SetRange(float min, float max);
  // Values are rounded to whole numbers (ends included).
  bool WholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool whole);

  float Value() const { return _value; }
  // Clamped into the range (and rounded for whole numbers); raises OnValueChanged on a change.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 at the minimum, 1 at the maximum (0 when both are equal).
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized);

  Direction GetDirection() const { return _direction; }
  void SetDirection(Direction direction);

  // May be none.
  RectTransform* FillRect() const { return _fillRect.Get(); }
  void SetFillRect(RectTransform* fill);
  RectTransform* HandleRect() const { return _handleRect.Get(); }
  void SetHandleRect(RectTransform* handle);
  // The rectangle the pointer moves along: see the header comment.
  RectTransform* TrackRect() const;

  // Whether the pointer is dragging the slider now.
  bool IsDragging() const { return _dragging; }

  void Update() override;
  void OnDisable() override { _dragging = false; }
  void RemapReferences(const CloneMap& map) override;

  UIEvent<float> OnValueChanged;

 private:
  // Sets the value from the pointer at a screen point, less the grab offset.
  void DragTo(Vector2 screenPoint);
  // The normalised position of a screen point along the track.
  float TrackPosition(Vector2 screenPoint) const;
  float Constrained(float value) const;
  void Set(float value, bool notify);
  void UpdateVisuals();
  bool Reversed() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }
  int Axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }

  float _minValue = 0;
  float _maxValue = 1;
  bool _wholeNumbers = false;
  float _value = 0;
  Direction _direction = Direction::LeftToRight;
  Handle<RectTransform> _fillRect;
  Handle<RectTransform> _handleRect;
  bool _dragging = false;
  // Along the track, normalised: where the handle was grabbed, from its centre.
  float _grabOffset = 0;
};

}  // namespace Platform
