// PerfectModeAnimator: the banner that names the player's score on the hole just finished
// (HOLE IN ONE, BIRDIE, PAR, BOGEY) and flashes on a perfect ball. The referee's player-shot
// event feeds Shoot with the shots taken on the hole; its perfect-ball event feeds Flash.
//
//   auto* banner = bannerObject->AddComponent<Parvenza::Ui::PerfectModeAnimator>(animator, label);
//   shooterSystem->onPlayerShoot.Add([banner](int shots) { banner->Shoot(shots); });
#pragma once

#include <string>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/UI.h"

namespace Parvenza::Ui {

class PerfectModeAnimator : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.PerfectModeAnimator";
  static int FlashTrigger();
  static int HitTrigger();

  PerfectModeAnimator() = default;
  PerfectModeAnimator(Platform::Animator* mainAnimator, Platform::Text* hitLabel)
      : _mainAnimator(mainAnimator), _hitLabel(hitLabel) {}
  PerfectModeAnimator(const PerfectModeAnimator&) = default;

  // For 1 to 4 shots: trigger "hit" and name the score; any other count does nothing.
  void Shoot(int hitCount);
  void SetLabel(int hitCount);
  void Flash();

  // The score's name for a number of shots; empty outside 1..4.
  static std::string ScoreName(int hitCount);

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  Platform::Handle<Platform::Animator> _mainAnimator;
  Platform::Handle<Platform::Text> _hitLabel;
};

}  // namespace Parvenza::Ui
