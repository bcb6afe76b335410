// PlanetController: the world-cup globe: the rotator the player drags and that idles, the model
// turned to bring a country to the front, and the globe's animator ("spin", "win").
//
//   planet->SetReferences(rotator, model, animator);
//   planet->Show(country->y);        // the model's local rotation becomes a yaw of y degrees
//   planet->ToggleRotator(false);    // the player can no longer turn it
//
// Missing references make the matching calls do nothing. Main thread only.
#pragma once

#include "game/presentation/ManualRotator.h"
#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace Parvenza::WorldCup {

class PlanetController : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.WorldCup.PlanetController";
  static constexpr const char* kSpinTrigger = "spin";
  static constexpr const char* kWinTrigger = "win";

  PlanetController() = default;
  PlanetController(const PlanetController&) = default;

  void SetReferences(ManualRotator* thePlanetEarth, Platform::SceneObject* model, Platform::Animator* animator);
  ManualRotator* ThePlanetEarth() const { return _thePlanetEarth.Get(); }
  Platform::SceneObject* Model() const { return _model.Get(); }
  Platform::Animator* PlanetAnimator() const { return _thePlanetAnimator.Get(); }

  void Spin();
  void Win();
  // The model's local rotation becomes a pure yaw of y degrees.
  void Show(float y);
  void ToggleRotator(bool toggle);

 private:
  Platform::Handle<ManualRotator> _thePlanetEarth;
  Platform::Handle<Platform::SceneObject> _model;
  Platform::Handle<Platform::Animator> _thePlanetAnimator;
};

}  // namespace Parvenza::WorldCup
