/*
 * Reads the channels of the animator on its own object and writes each to its target, in binding
 * order, so the later of two on one property wins. Nothing is kept between frames but the list of
 * bindings.
 */
#include "game/worldcup/AnimatedProperties.h"

#include "platform/Animation.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/PanelGroup.h"

namespace Parvenza::WorldCup {

PLATFORM_REGISTER_COMPONENT(AnimatedProperties, AnimatedProperties::kFullName);

void AnimatedProperties::Bind(std::string channel, Platform::SceneObject* target, Property property) {
  // A null target gets no group, but its binding is still stored; Apply passes over it.
  if (target && (property == Property::Alpha || property == Property::Fade) && !target->GetComponent<Platform::PanelGroup>())
    target->AddComponent<Platform::PanelGroup>();
  _bindings.push_back({std::move(channel), target, property});
}

void AnimatedProperties::Apply() {
  // Looked up on each pass, so the animator may be added after the bindings.
  auto* animator = Owner()->GetComponent<Platform::Animator>();
  if (!animator || !animator->HasController()) return;
  for (const Binding& binding : _bindings) {
    Platform::SceneObject* target = binding.target.Get();
    if (!target) continue;
    // Written as read: a 0 makes a Fade target invisible and a Scale target vanish.
    const float value = animator->Channel(binding.channel);
    switch (binding.property) {
      case Property::Alpha:
        if (auto* group = target->GetComponent<Platform::PanelGroup>()) {
          group->SetAlpha(value);
          group->SetInteractable(value >= kInteractiveAlpha);
          group->SetBlocksRaycasts(value >= kInteractiveAlpha);
        }
        break;
      case Property::Fade:
        if (auto* group = target->GetComponent<Platform::PanelGroup>()) group->SetAlpha(value);
        break;
      case Property::Scale:
        target->Transform().SetLocalScale({value, value, value});
        break;
      case Property::Yaw:
        target->Transform().SetLocalRotation(Platform::Quaternion::Euler(0, value, 0));
        break;
    }
  }
}

}  // namespace Parvenza::WorldCup
