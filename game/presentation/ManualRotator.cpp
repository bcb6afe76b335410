/*
 * Turns the globe in one of two modes that Update picks from the pointer. A drag sets the rotation
 * outright from the pose at the press, while AUTO adds _speed degrees each frame as it eases
 * towards _target. Dragging leaves _speed alone, so a release carries on from the speed held
 * before the press.
 */
#include "game/presentation/ManualRotator.h"

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(ManualRotator, ManualRotator::kFullName);

void ManualRotator::SetTuning(float startingSmoothTime, float idleSpeed, float ratio, float manualRatio, float fromSpeed) {
  _startingSmoothTime = startingSmoothTime;
  _idleSpeed = idleSpeed;
  _ratio = ratio;
  _manualRatio = manualRatio;
  from = fromSpeed;
  // As activation would have set it with these values.
  _target = _idleSpeed;
}

void ManualRotator::Throw(float delta) {
  // Shortest round-trip form, invariant culture: "delta:-2.5".
  Platform::Log::Info(fmt::format("delta:{}", delta));
  _currentMode = Mode::AUTO;
  // Only the sign of delta counts: with from at 6, a delta of -2.5 starts the spin at -6 degrees
  // per frame.
  _speed = from * Platform::Mathf::Sign(delta);
  _target = _idleSpeed;
}

void ManualRotator::OnEnable() {
  _currentMode = Mode::MANUAL;
  _target = _idleSpeed;
}

void ManualRotator::Update() {
  namespace Input = Platform::Input;
  auto& transform = Transform();
  if (Input::PointerPressed()) {
    _currentMode = Mode::MANUAL;
    _lastDownPosition = Input::PointerPosition();
    _currentEarthRotation = transform.LocalRotation();
    // A tap shorter than a frame is pressed and released in one: it lets the globe go too.
    if (Input::PointerReleased()) _currentMode = Mode::AUTO;
  } else if (Input::PointerHeld()) {
    _lastPosition = Input::PointerPosition();
    const Platform::Vector3 euler = _currentEarthRotation.EulerAngles();
    // Measured from the press, not from the last frame, so rounding does not build up: 40 pixels
    // to the right at 0.25 give 10 degrees less yaw than at the press.
    transform.SetLocalEulerAngles({euler.x, euler.y - (_lastPosition.x - _lastDownPosition.x) * _manualRatio, euler.z});
  } else if (Input::PointerReleased()) {
    _currentMode = Mode::AUTO;
  }

  // Tested after the input, so the frame of the release already spins.
  if (_currentMode != Mode::AUTO) return;
  _speed = Platform::Mathf::SmoothDamp(_speed, _target, _velocity, _startingSmoothTime,
                                       static_cast<float>(Platform::Time::DeltaTime()));
  transform.SetLocalRotation(transform.LocalRotation() * Platform::Quaternion::AngleAxis(_speed, Platform::Vector3::Up()));
}

}  // namespace Parvenza
