#include "core/tools/AnimatorUtils.h"

namespace Selvik::Tools::Extensions {
namespace {

// Takes a handle, made when the routine is made: the routine may start frames later, and it
// waits across frames, both times when the animator may have been destroyed.
Platform::Routine PlayAndWait(Platform::Handle<Platform::Animator> animator, std::string stateName, int layerIndex) {
  if (!animator) co_return;
  animator->Play(stateName, layerIndex, 0);
  co_await Platform::NextFrame{};
  while (animator) {
    Platform::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(layerIndex);
    if (!state.IsName(stateName) || state.normalizedTime >= 1) co_return;
    co_await Platform::NextFrame{};
  }
}

}  // namespace

Platform::Routine AnimatorUtils::PlayAndWaitAnimationEnd(Platform::Animator* animator, std::string stateName,
                                                         int layerIndex) {
  return PlayAndWait(animator, std::move(stateName), layerIndex);
}

}  // namespace Selvik::Tools::Extensions
