// ManualRotator: the world-cup globe. The player turns it by dragging (the horizontal distance
// from the press, times manualRatio, in degrees about its vertical axis); released, it eases
// into its idle spin (idleSpeed degrees per frame, smoothed over startingSmoothTime seconds).
// A throw (editor-wired) sets it spinning from `from` degrees per frame in the throw's
// direction, easing back to the idle spin.
//
//   auto* globe = earth->AddComponent<Parvenza::ManualRotator>();
//   globe->SetTuning(/*startingSmoothTime=*/1.2f, /*idleSpeed=*/0.15f, /*ratio=*/1, /*manualRatio=*/0.25f, /*from=*/6);
//
// When it is activated it stands still (manual mode) until the first touch is released.
// Main thread only.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace Parvenza {

class ManualRotator : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.ManualRotator";

  enum class Mode { AUTO = 0, MANUAL = 1 };

  ManualRotator() = default;
  ManualRotator(const ManualRotator&) = default;

  void SetTuning(float startingSmoothTime, float idleSpeed, float ratio, float manualRatio, float from);

  // Spins from `from` degrees per frame in the direction of delta (0 counts as positive).
  void Throw(float delta);

  Mode CurrentMode() const { return _currentMode; }
  float Speed() const { return _speed; }

  void OnEnable() override;
  void Update() override;

 private:
  // Editor values.
  float _startingSmoothTime = 1.2f;  // seconds
  float _idleSpeed = 0.15f;          // degrees per frame
  float _ratio = 1;                  // kept for the editor; the drag uses _manualRatio
  float _manualRatio = 0.25f;        // degrees per pixel of drag
  float from = 6;                    // degrees per frame at a throw

  float _target = 0;
  float _speed = 0;
  float _velocity = 0;
  Platform::Vector2 _lastPosition;
  Platform::Vector2 _lastDownPosition;
  Platform::Quaternion _currentEarthRotation;
  Mode _currentMode = Mode::MANUAL;
};

}  // namespace Parvenza
