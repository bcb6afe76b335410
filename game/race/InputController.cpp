/*
 * Turns the swing animation's blend into a shot. Every frame the blend is eased towards a target;
 * releasing mirrors the target to the other side of zero, and the shot fires when the blend passes
 * zero on its way there. A delayed reload then eases it back to rest. Without an animator the
 * blend reads 0 and no shot fires.
 */
#include "game/race/InputController.h"

#include "core/runtime/Sequence.h"
#include "game/presentation/CharacterAnimator.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Input {

PLATFORM_REGISTER_COMPONENT(InputController, "Parvenza.Input.InputController");

void InputController::SetCharacterAnimator(Animations::CharacterAnimator* animator) { _characterAnimator = animator; }

const InputData& InputController::Data() {
  if (!_inputData) _inputData = InputData::Load();
  return *_inputData;
}

float InputController::Blend() const { return _characterAnimator ? _characterAnimator->Blend() : 0.0f; }

void InputController::SetBlend(float blend) {
  if (_characterAnimator) _characterAnimator->SetBlend(blend);
}

void InputController::StartLoading() {
  _targetBlend = 0;
  _currentSmoothTime = Data()._loadSmoothTime;
}

void InputController::ReleaseShot() {
  // A swing drawn back to -0.6 gets the target 0.6, so a deeper draw gives a stronger shot.
  _targetBlend = -Blend();
  _shot = true;
  _currentSmoothTime = Data()._shootSmoothTime;
  Platform::Handle<InputController> self(this);
  const std::uint64_t generation = _reloadGeneration;
  Selvik::Shell::Sequence::Run(
      [self, generation] {
        // Skips the reload if the controller is gone or the generation has changed during the
        // delay.
        if (self && self->_reloadGeneration == generation) self->Reload();
      },
      Data()._delayBeforeReload);
}

void InputController::Reload() {
  _targetBlend = 0;
  _currentSmoothTime = Data()._reloadSmoothTime;
  OnReload.Invoke();
}

// Sends the target, not the blend, which is barely above zero at this moment: 0.6 becomes 60.
// Reload zeroes the target, so the shot has to come first.
void InputController::Shoot() { OnShoot.Invoke(_targetBlend * 100); }

void InputController::Update() {
  const float blend = Platform::Mathf::SmoothDamp(Blend(), _targetBlend, _velocity, _currentSmoothTime,
                                                  static_cast<float>(Platform::Time::DeltaTime()));
  SetBlend(blend);
  if (_shot && Blend() > 0) {
    // Cleared before the listeners run, so one release fires once.
    _shot = false;
    Shoot();
  }
}

void InputController::RemapReferences(const Platform::CloneMap& map) { map.Remap(_characterAnimator); }

}  // namespace Parvenza::Input
