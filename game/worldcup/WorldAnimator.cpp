/*
 * Translates animation events, matched by the exact function name, into calls on the world cup
 * manager: the end of the victory, the moment the globe turns to its country and the end of the
 * spin. Without a manager the events have no effect, so a spin or victory would not go on to its
 * next step.
 */
#include "game/worldcup/WorldAnimator.h"

#include "game/worldcup/WorldCupManager.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::WorldCup {

PLATFORM_REGISTER_COMPONENT(WorldAnimator, WorldAnimator::kFullName);

void WorldAnimator::VictoryAnimEnd() {
  if (auto* manager = _worldCupManager.Get()) manager->EndVictoryAnim();
}

void WorldAnimator::AnimBoom() {
  if (auto* manager = _worldCupManager.Get()) manager->Boom();
}

void WorldAnimator::AnimEndSpin() {
  if (auto* manager = _worldCupManager.Get()) manager->EndSpin();
}

void WorldAnimator::OnAnimationEvent(const Platform::AnimationEvent& event) {
  if (event.functionName == "VictoryAnimEnd") VictoryAnimEnd();
  else if (event.functionName == "AnimBoom") AnimBoom();
  else if (event.functionName == "AnimEndSpin") AnimEndSpin();
}

}  // namespace Parvenza::WorldCup
