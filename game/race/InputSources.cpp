/*
 * Turns pointer state or a random goal into the calls that drive a racer's swing. PlayerInput
 * polls at each update while activated; IaInput runs a routine that loads, waits for the blend,
 * releases and pauses. Both reach the controller through a handle, and InputSystem switches them
 * together.
 */
#include "game/race/InputSources.h"

#include <cmath>

#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Input {

PLATFORM_REGISTER_COMPONENT(PlayerInput, "Parvenza.Input.PlayerInput");
PLATFORM_REGISTER_COMPONENT(IaInput, "Parvenza.Input.IaInput");

void PlayerInput::Update() {
  InputController* controller = _inputController.Get();
  if (!_activated || !controller) return;
  if (Platform::Input::PointerPressed()) {
    controller->StartLoading();
  } else if (Platform::Input::PointerHeld()) {
    controller->Loading();
  } else if (Platform::Input::PointerReleased()) {
    controller->ReleaseShot();
  }
}

void IaInput::Toggle(bool on) {
  // Stopping first means that switching on twice restarts the loop instead of running two.
  _inputRoutine.Stop();
  if (on) _inputRoutine = StartRoutine(InputRoutine());
}

Platform::Routine IaInput::InputRoutine() {
  for (;;) {
    InputController* controller = _inputController.Get();
    if (!controller) co_return;
    _goal = Platform::Random::Range(0, 100);
    controller->StartLoading();
    for (;;) {
      // Read again after each frame's wait, since the controller may be gone by then.
      controller = _inputController.Get();
      if (!controller) co_return;
      // With a goal of 40 the draw-back goes on until the blend reaches -0.4; a goal of 0 releases
      // at once.
      if (std::fabs(controller->Blend() * 100) < static_cast<float>(_goal)) {
        controller->Loading();
        co_await Platform::NextFrame{};
        continue;
      }
      controller->ReleaseShot();
      break;
    }
    co_await Platform::WaitSeconds{pause};
  }
}

namespace InputSystem {

void Toggle(bool on) {
  for (InputEntity* source : Platform::FindObjectsOfType<InputEntity>())
    if (source->IsActiveAndEnabled()) source->Toggle(on);
}

void Init() {
  for (InputController* controller : Platform::FindObjectsOfType<InputController>())
    if (controller->IsActiveAndEnabled()) controller->Init();
}

}  // namespace InputSystem

}  // namespace Parvenza::Input
