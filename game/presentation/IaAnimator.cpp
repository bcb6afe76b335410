/*
 * Stages an opponent's arrival by switching two objects on and off and firing one trigger. Each
 * handle is checked first, so an opponent lacking a pedestal or a model goes through the same
 * calls with that step left out.
 */
#include "game/presentation/IaAnimator.h"

#include "game/glue/Abtest.h"
#include "platform/Animation.h"
#include "platform/CloneMap.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Animations {

PLATFORM_REGISTER_COMPONENT(IaAnimator, IaAnimator::kFullName).Base(CharacterAnimator::kFullName);

void IaAnimator::ShowSocle(bool show) {
  if (Platform::Animator* socle = _socle.Get()) socle->Owner()->SetActive(show);
}

void IaAnimator::InitGame() {
  // Clears a trigger left unconsumed by an earlier arrival, which could otherwise play as soon as
  // the pedestal shows again.
  if (Platform::Animator* socle = _socle.Get()) socle->ResetTrigger(kFindPlayerTrigger);
  if (Platform::SceneObject* model = _characterModel.Get()) model->SetActive(false);
  ShowSocle(false);
}

void IaAnimator::StartFakeLoading() { ShowSocle(true); }

void IaAnimator::FakeLoaded() {
  if (Platform::SceneObject* model = _characterModel.Get()) model->SetActive(true);
  // This does not show the pedestal itself; StartFakeLoading must have done so for the animation
  // to be seen.
  if (Platform::Animator* socle = _socle.Get()) socle->SetTrigger(kFindPlayerTrigger);
  if (!Abtest::Is("Leaderboard", "nothing")) SetShowUi(true);
}

void IaAnimator::StartFight() { ShowSocle(false); }

void IaAnimator::RemapReferences(const Platform::CloneMap& map) {
  CharacterAnimator::RemapReferences(map);
  map.Remap(_characterModel);
  map.Remap(_socle);
}

}  // namespace Parvenza::Animations
