// WorldAnimator: hands the world-cup screen's clip events to the world cup. It sits on the
// screen's animator object; the clips raise "VictoryAnimEnd" at the end of the victory, "AnimBoom"
// when the spinning globe stops on a country and "AnimEndSpin" at the end of the spin.
//
//   screen->AddComponent<WorldAnimator>()->SetWorldCupManager(manager);
#pragma once

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace Parvenza::WorldCup {

class WorldCupManager;

class WorldAnimator : public Platform::Component, public Platform::IAnimationEventReceiver {
 public:
  static constexpr const char* kFullName = "Parvenza.WorldCup.WorldAnimator";

  WorldAnimator() = default;
  WorldAnimator(const WorldAnimator&) = default;

  void SetWorldCupManager(WorldCupManager* manager) { _worldCupManager = manager; }

  void VictoryAnimEnd();
  void AnimBoom();
  void AnimEndSpin();

  // Events of other names are not the world cup's and are ignored.
  void OnAnimationEvent(const Platform::AnimationEvent& event) override;

 private:
  Platform::Handle<WorldCupManager> _worldCupManager;
};

}  // namespace Parvenza::WorldCup
