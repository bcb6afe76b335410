// IaAnimator: an opponent's view: a CharacterAnimator with the staged arrival on a pedestal.
// The pedestal is hidden when the race is built, shown when the arrivals begin, the opponent
// appears on it with the pedestal's "FindPlayer" trigger, and the pedestal goes when the race
// starts.
//
//   opponent->InitGame();  opponent->StartFakeLoading();  opponent->FakeLoaded();  opponent->StartFight();
//
// The name label shows on arrival unless the player is in the group "nothing" of the A/B test
// "Leaderboard". Main thread only.
#pragma once

#include "game/presentation/CharacterAnimator.h"

namespace Parvenza::Animations {

class IaAnimator : public CharacterAnimator {
 public:
  static constexpr const char* kFullName = "Parvenza.Animations.IaAnimator";
  static constexpr const char* kFindPlayerTrigger = "FindPlayer";

  IaAnimator() = default;
  IaAnimator(const IaAnimator&) = default;

  void SetCharacterModel(Platform::SceneObject* model) { _characterModel = model; }
  Platform::SceneObject* CharacterModel() const { return _characterModel.Get(); }
  // The pedestal's animator; its object is shown and hidden with the pedestal.
  void SetSocle(Platform::Animator* socle) { _socle = socle; }
  Platform::Animator* Socle() const { return _socle.Get(); }

  // Race built: the trigger reset, the opponent and the pedestal hidden.
  void InitGame();
  // Arrivals begin: the pedestal shows.
  void StartFakeLoading();
  // The opponent appears on the pedestal ("FindPlayer"), with its label unless in the group
  // "nothing" of "Leaderboard".
  void FakeLoaded();
  // The race starts: the pedestal goes.
  void StartFight();

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  void ShowSocle(bool show);

  Platform::Handle<Platform::SceneObject> _characterModel;
  Platform::Handle<Platform::Animator> _socle;
};

}  // namespace Parvenza::Animations
