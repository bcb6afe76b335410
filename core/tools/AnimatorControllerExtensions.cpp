#include "core/tools/AnimatorControllerExtensions.h"

#include <fmt/format.h>

#include "core/runtime/MainThreadExecutor.h"
#include "core/runtime/Sequence.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace Selvik::Tools::Extensions {
namespace {

using Platform::Animator;
using Platform::ClipPtr;
using Shell::MainThreadExecutor;

bool Refused(const Animator* animator, const AnimatorControllerExtensions::Action& action,
             std::string_view operation) {
  if (action) return false;
  Platform::Log::Warning(fmt::format("[AnimatorControllerExtensions] {} on '{}' ignores a null action.", operation,
                                     animator ? animator->Name() : std::string("no animator")));
  return true;
}

// The routine of OnNextClipFinished, on the executor's object. It outlives frames, so it holds
// the animator by a handle: a destroyed animator ends it, where a pointer would be read after
// the animator is freed and a null test alone would wait for a change that never comes.
Platform::Routine WaitForNextClip(Platform::Handle<Animator> animator, int layer,
                                  AnimatorControllerExtensions::Action action) {
  auto start = AnimatorControllerExtensions::GetCurrentClipInfo(animator.Get(), layer);
  if (!start) co_return;
  // Held, not just its address: a freed clip's address may come back as another clip's.
  const ClipPtr startClip = start->clip;
  for (;;) {
    co_await Platform::NextFrame{};
    if (!animator) co_return;
    auto current = AnimatorControllerExtensions::GetCurrentClipInfo(animator.Get(), layer);
    if (current && current->clip != startClip) break;
  }
  AnimatorControllerExtensions::OnClipFinished(animator.Get(), layer, std::move(action));
}

}  // namespace

ClipPtr AnimatorControllerExtensions::AnimationClipOverrides::operator[](std::string_view name) const {
  for (const ClipPair& pair : *this)
    if (pair.first && pair.first->name == name) return pair.second;
  return nullptr;
}

AnimatorControllerExtensions::AnimationClipOverrides::Slot
AnimatorControllerExtensions::AnimationClipOverrides::operator[](std::string_view name) {
  for (ClipPair& pair : *this)
    if (pair.first && pair.first->name == name) return Slot(&pair);
  return Slot(nullptr);
}

std::optional<Platform::AnimatorClipInfo> AnimatorControllerExtensions::GetCurrentClipInfo(const Animator* animator,
                                                                                          int layer) {
  if (!animator) return std::nullopt;
  std::vector<Platform::AnimatorClipInfo> clips = animator->GetCurrentAnimatorClipInfo(layer);
  if (clips.empty() || !clips.front().clip) return std::nullopt;
  return clips.front();
}

void AnimatorControllerExtensions::OnClipFinished(Animator* animator, int layer, Action action) {
  if (Refused(animator, action, "OnClipFinished")) return;
  auto info = GetCurrentClipInfo(animator, layer);
  if (!info) return;
  // The action usually reaches into the animator's object: once that is gone it is skipped.
  Shell::Sequence::RunRepeat(
      [animator = Platform::Handle<Animator>(animator), action = std::move(action)] {
        if (animator) action();
      },
      1, info->clip->length, 0);
}

void AnimatorControllerExtensions::OnNextClipFinished(Animator* animator, int layer, Action action) {
  if (Refused(animator, action, "OnNextClipFinished")) return;
  MainThreadExecutor::initEngineThread(true);
  if (MainThreadExecutor* executor = MainThreadExecutor::instance())
    executor->StartRoutine(WaitForNextClip(animator, layer, std::move(action)));
}

std::shared_ptr<Platform::AnimatorOverrideController> AnimatorControllerExtensions::GetOverrideController(
    std::shared_ptr<const Platform::AnimatorController> controller) {
  if (!controller)
    Platform::Log::Warning(
        "[AnimatorControllerExtensions] GetOverrideController got no controller; the override controller overrides "
        "nothing.");
  return std::make_shared<Platform::AnimatorOverrideController>(std::move(controller));
}

void AnimatorControllerExtensions::ReplaceAnimationBy(Platform::AnimatorOverrideController& controller,
                                                      std::string_view clipName, ClipPtr clip) {
  AnimationClipOverrides overrides(controller.OverrideCount());
  controller.GetOverrides(overrides);
  overrides[clipName] = std::move(clip);
  controller.ApplyOverrides(overrides);
}

void AnimatorControllerExtensions::ReplaceAllAnimationsBy(Platform::AnimatorOverrideController& controller,
                                                          ClipPtr clip) {
  AnimationClipOverrides overrides(controller.OverrideCount());
  controller.GetOverrides(overrides);
  // By name, as the indexer works: a second base clip of a name already seen finds the first.
  for (std::size_t i = 0; i < overrides.size(); ++i) overrides[overrides[i].first->name] = clip;
  controller.ApplyOverrides(overrides);
}

void AnimatorControllerExtensions::ReplaceAllAnimationsBy(
    Platform::AnimatorOverrideController& controller, const std::vector<std::pair<std::string, ClipPtr>>& clips) {
  AnimationClipOverrides overrides(controller.OverrideCount());
  controller.GetOverrides(overrides);
  for (const auto& [name, clip] : clips) overrides[name] = clip;
  controller.ApplyOverrides(overrides);
}

}  // namespace Selvik::Tools::Extensions
