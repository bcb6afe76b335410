/*
 * Each pass finds one animator, reads one float per binding and hands it to Put, which writes it
 * to the target. Bindings run in the order they were made, so the later of two on the same
 * property wins. Offsets carry state between frames: Put stores the rest coordinate in the binding
 * itself, which is why it takes the binding by non-const reference.
 */
#include "game/ui/PoseBindings.h"

#include <cmath>
#include <utility>

#include "platform/CloneMap.h"
#include "platform/TypeRegistry.h"
#include "platform/UI.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(PoseBindings, PoseBindings::kFullName);

namespace {

// Bind calls this early so the group exists before the first pose; Put calls it again, so a group
// removed since then is added anew.
Platform::PanelGroup* GroupOf(Platform::SceneObject& target) {
  auto* group = target.GetComponent<Platform::PanelGroup>();
  return group ? group : target.AddComponent<Platform::PanelGroup>();
}

}  // namespace

// Null withdraws the choice, and GetAnimator looks on the owner again.
void PoseBindings::SetAnimator(Platform::Animator* animator) {
  _animator = animator;
  _animatorGiven = animator != nullptr;
}

Platform::Animator* PoseBindings::GetAnimator() const {
  // A given animator that is gone stays gone: the object's own is no stand-in for it.
  if (_animatorGiven) return _animator.Get();
  return Owner() ? Owner()->GetComponent<Platform::Animator>() : nullptr;
}

void PoseBindings::Bind(std::string channel, Platform::SceneObject* target, Property property) {
  if (!target) return;
  if (property == Property::Alpha || property == Property::Fade) GroupOf(*target);
  _bindings.push_back({std::move(channel), target, property});
}

void PoseBindings::Put(Binding& binding, Platform::SceneObject& target, float value) {
  switch (binding.property) {
    case Property::Alpha: {
      Platform::PanelGroup* group = GroupOf(target);
      group->SetAlpha(value);
      // Exactly 0.5 still takes clicks; 0.49 does not.
      group->SetInteractable(value >= kInteractiveAlpha);
      group->SetBlocksRaycasts(value >= kInteractiveAlpha);
      return;
    }
    case Property::Fade:
      GroupOf(target)->SetAlpha(value);
      return;
    case Property::Scale:
      target.Transform().SetLocalScale({value, value, 1});
      return;
    case Property::Scale3D:
      target.Transform().SetLocalScale({value, value, value});
      return;
    case Property::Yaw:
      target.Transform().SetLocalRotation(Platform::Quaternion::Euler(0, value, 0));
      return;
    case Property::OffsetX:
    case Property::OffsetY: {
      auto* rect = target.GetComponent<Platform::RectTransform>();
      if (!rect) return;
      Platform::Vector2 position = rect->AnchoredPosition();
      float& axis = binding.property == Property::OffsetX ? position.x : position.y;
      // The rest is read once, before the first write. Taken anew each frame it would include the
      // last offset: from 100 with a value of 20, the target would go to 120, then 140, instead of
      // staying at 120. The X and Y bindings each keep their own coordinate and rewrite the other
      // axis as they found it.
      if (!binding.restKnown) {
        binding.rest = axis;
        binding.restKnown = true;
      }
      axis = binding.rest + value;
      rect->SetAnchoredPosition(position);
      return;
    }
  }
}

void PoseBindings::Apply() {
  const Platform::Animator* animator = GetAnimator();
  if (!animator || !animator->HasController()) return;
  for (Binding& binding : _bindings) {
    Platform::SceneObject* target = binding.target.Get();
    if (!target) continue;
    // Without this test a missing Scale channel would read 0 and shrink the target to nothing.
    if (_lacking == Lacking::Keep && !animator->HasChannel(binding.channel)) continue;
    const float value = animator->Channel(binding.channel);  // 0 for a channel the controller lacks
    // The check comes before Put, so an offset binding does not take its rest until a finite value
    // arrives.
    if (std::isfinite(value)) Put(binding, *target, value);
  }
}

// Rest coordinates are plain numbers and stay as copied, so a copy of a panel that has already
// moved measures from the same rest.
void PoseBindings::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_animator);
  for (Binding& binding : _bindings) map.Remap(binding.target);
}

// Fade rather than Alpha, so the animation does not decide whether the panel takes clicks. `panel`
// must not be null.
PoseBindings* AnimatePanel(Platform::SceneObject* panel, Platform::Animator* animator) {
  auto* bindings = panel->AddComponent<PoseBindings>(animator);
  bindings->Bind("Alpha", panel, PoseBindings::Property::Fade);
  bindings->Bind("Scale", panel, PoseBindings::Property::Scale);
  bindings->Bind("OffsetX", panel, PoseBindings::Property::OffsetX);
  bindings->Bind("OffsetY", panel, PoseBindings::Property::OffsetY);
  return bindings;
}

}  // namespace Parvenza::Ui
