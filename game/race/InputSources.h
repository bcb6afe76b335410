// The swing's input sources. InputEntity is their base: Toggle(on) switches a source on or
// off (nothing in the base). PlayerInput reads the primary pointer: press to load, hold to draw
// back, release to swing. IaInput plays an opponent: a random goal power per shot in [0, 100),
// drawn from the engine's seeded source, released when the draw-back reaches it, then a pause
// of `pause` seconds (2.3) before the next shot. InputSystem switches every source of the scene.
//
//   Parvenza::Input::InputSystem::Toggle(true);    // the race starts
//   Parvenza::Input::InputSystem::Toggle(false);   // it ends
#pragma once

#include "game/race/InputController.h"
#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Routines.h"

namespace Parvenza::Input {

class InputEntity : public Platform::Component {
 public:
  virtual void Toggle(bool on) {}
};

class PlayerInput : public InputEntity {
 public:
  PlayerInput() = default;
  PlayerInput(const PlayerInput& other) : _inputController(other._inputController) {}

  Platform::Handle<InputController> _inputController;

  void Toggle(bool on) override { _activated = on; }
  bool Activated() const { return _activated; }
  void Update() override;
  void RemapReferences(const Platform::CloneMap& map) override { map.Remap(_inputController); }

 private:
  bool _activated = false;
};

class IaInput : public InputEntity {
 public:
  static constexpr float kDefaultPause = 2.3f;

  IaInput() = default;
  IaInput(const IaInput& other) : _inputController(other._inputController), pause(other.pause) {}

  Platform::Handle<InputController> _inputController;
  float pause = kDefaultPause;  // seconds of scaled time between a release and the next load

  void Toggle(bool on) override;
  bool Running() const { return _inputRoutine.IsRunning(); }
  // The goal of the shot being loaded (0 to 99), -1 before the first.
  int CurrentGoal() const { return _goal; }
  void RemapReferences(const Platform::CloneMap& map) override { map.Remap(_inputController); }

 private:
  Platform::Routine InputRoutine();
  Platform::RoutineHandle _inputRoutine;
  int _goal = -1;
};

namespace InputSystem {
// Toggle on every active input source of the scene.
void Toggle(bool on);
// Every active controller's target blend back to 0.
void Init();
}  // namespace InputSystem

}  // namespace Parvenza::Input
