/*
 * Drives UI scales and alphas from an animator's channels, through two lists that the bind calls
 * fill and each late update walks. Targets are looked up again on every pass, so a binding whose
 * target is gone is skipped while the rest go on.
 */
#include "game/chest/PoseBindings.h"

#include <cmath>
#include <utility>

#include "platform/CloneMap.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Chest {

PLATFORM_REGISTER_COMPONENT(PoseBindings, PoseBindings::kFullName);

void PoseBindings::BindScale(std::string channel, Platform::SceneObject* target) {
  if (target) _scales.push_back({std::move(channel), target});
}

void PoseBindings::BindAlpha(std::string channel, Platform::PanelGroup* target) {
  if (target) _alphas.push_back({std::move(channel), target});
}

void PoseBindings::Apply() {
  const Platform::Animator* animator = _animator.Get();
  if (!animator || !animator->HasController()) return;
  for (const ScaleBinding& binding : _scales) {
    Platform::SceneObject* target = binding.target.Get();
    if (!target || !animator->HasChannel(binding.channel)) continue;
    // A value that is not finite is dropped, so the target keeps its last good scale.
    const float scale = animator->Channel(binding.channel);
    if (std::isfinite(scale)) target->Transform().SetLocalScale({scale, scale, 1});
  }
  for (const AlphaBinding& binding : _alphas) {
    Platform::PanelGroup* target = binding.target.Get();
    if (!target || !animator->HasChannel(binding.channel)) continue;
    const float alpha = animator->Channel(binding.channel);
    if (std::isfinite(alpha)) target->SetAlpha(alpha);
  }
}

// Without this a cloned chest would follow the original's animator and move the original's
// objects.
void PoseBindings::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_animator);
  for (ScaleBinding& binding : _scales) map.Remap(binding.target);
  for (AlphaBinding& binding : _alphas) map.Remap(binding.target);
}

}  // namespace Parvenza::Chest
