/*
 * Passes the world cup's orders on to the globe's rotator, model and animator, each held by a
 * handle that is looked up anew at every call. A spin uses them in turn: the rotator is switched
 * off, the animator triggered, and the model turned by Show.
 */
#include "game/worldcup/PlanetController.h"

#include "platform/TypeRegistry.h"

namespace Parvenza::WorldCup {

PLATFORM_REGISTER_COMPONENT(PlanetController, PlanetController::kFullName);

void PlanetController::SetReferences(ManualRotator* thePlanetEarth, Platform::SceneObject* model,
                                     Platform::Animator* animator) {
  _thePlanetEarth = thePlanetEarth;
  _model = model;
  _thePlanetAnimator = animator;
}

void PlanetController::Spin() {
  if (auto* animator = _thePlanetAnimator.Get()) animator->SetTrigger(kSpinTrigger);
}

void PlanetController::Win() {
  if (auto* animator = _thePlanetAnimator.Get()) animator->SetTrigger(kWinTrigger);
}

// Replaces the whole local rotation instead of adding to it, so repeated calls do not accumulate.
void PlanetController::Show(float y) {
  if (auto* model = _model.Get()) model->Transform().SetLocalRotation(Platform::Quaternion::Euler(0, y, 0));
}

void PlanetController::ToggleRotator(bool toggle) {
  if (auto* rotator = _thePlanetEarth.Get()) rotator->SetEnabled(toggle);
}

}  // namespace Parvenza::WorldCup
