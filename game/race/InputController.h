// InputController: one racer's swing. It drives the character's "Blend" (0 address, towards -1
// drawn back, positive through the follow-through) by critically damped smoothing towards a
// target, and strikes when the blend crosses 0 on the way forward, with a force of the
// draw-back at release times 100. The input sources (PlayerInput, IaInput) set the targets.
//
//   controller->StartLoading(); controller->Loading();   // press, hold: draws back
//   controller->ReleaseShot();   // forward swing; the reload follows delayBeforeReload later
//   controller->OnShoot.Add([](float force) { ... });     // the racer's shot cycle listens
//   controller->OnReload.Add([] { ... });                 // the racer may take a new ball
//
// Every release schedules one reload. CancelPendingReloads drops the ones not yet run (the
// racer moved on to the next hole and was handed its ball there). Main thread, once a frame.
#pragma once

#include <cstdint>
#include <memory>

#include "game/race/InputData.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/Handle.h"

namespace Parvenza::Animations {
class CharacterAnimator;
}

namespace Parvenza::Input {

class InputController : public Platform::Component {
 public:
  InputController() = default;
  InputController(const InputController& other)
      : Platform::Component(other), _characterAnimator(other._characterAnimator), _inputData(other._inputData) {}

  void SetCharacterAnimator(Animations::CharacterAnimator* animator);
  void SetInputData(std::shared_ptr<const InputData> data) { _inputData = std::move(data); }
  const InputData& Data();

  // The character's "Blend"; 0 without animator (writes are then ignored).
  float Blend() const;
  void SetBlend(float blend);
  float TargetBlend() const { return _targetBlend; }
  void SetTargetBlend(float target) { _targetBlend = target; }
  void SetSmoothTime(float seconds) { _currentSmoothTime = seconds; }
  bool ShotArmed() const { return _shot; }

  void StartLoading();
  void Loading() { _targetBlend = -1; }
  void Init() { _targetBlend = 0; }
  void ReleaseShot();
  void Reload();
  void Shoot();
  void CancelPendingReloads() { ++_reloadGeneration; }

  // Raised at the strike with force = target blend x 100.
  Platform::Event<float> OnShoot;
  // Raised at each reload.
  Platform::Event<> OnReload;

  void Update() override;
  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  Platform::Handle<Animations::CharacterAnimator> _characterAnimator;
  std::shared_ptr<const InputData> _inputData;
  float _targetBlend = 0;
  float _velocity = 0;
  float _currentSmoothTime = 0.1f;
  bool _shot = false;
  std::uint64_t _reloadGeneration = 0;
};

}  // namespace Parvenza::Input
