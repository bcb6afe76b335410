// AnimatorControllerExtensions: run an action when a layer's current clip finishes or when the
// clip after it finishes, and replace a controller's clips by name through an override
// controller.
//
//   AnimatorControllerExtensions::OnNextClipFinished(animator, [this] { ShowReward(); });
//   auto skin = AnimatorControllerExtensions::GetOverrideController(animator->Controller());
//   AnimatorControllerExtensions::ReplaceAnimationBy(*skin, "Swing", skinSwing);
//   animator->SetOverrideController(skin);
//
// Timing: a clip "finishes" one full clip length (seconds of scaled game time) after the wait
// for it begins, whatever the animator's or the state's speed: the wait is a one-shot
// Sequence on the main-thread executor, not the animator's own clock. The waits run on the
// executor's object, so deactivating the animator's object does not stop them.
//
// Lifetime: the waits hold the animator by a handle. Once it is destroyed a pending wait ends
// and its action never runs (so an action capturing the animator's owner never reaches a dead
// object), and it is never read again. Main-thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Animation.h"

namespace Selvik::Tools::Extensions {

class AnimatorControllerExtensions {
 public:
  using Action = std::function<void()>;

  // (base clip, override clip) pairs of an override controller, with a by-name indexer on the
  // base clip's name (exact, case-sensitive; the first matching pair counts):
  //   Platform::ClipPtr swing = std::as_const(overrides)["Swing"];   // null: no such pair
  //   overrides["Swing"] = mySwing;                                  // nothing: no such pair
  class AnimationClipOverrides : public std::vector<Platform::AnimatorOverrideController::ClipPair> {
   public:
    using ClipPair = Platform::AnimatorOverrideController::ClipPair;

    // The assignable result of the non-const indexer: reads as the override and writes into
    // the pair found when it was made. Use it at once (it points into the list).
    class Slot {
     public:
      // overrides["A"] = overrides["B"] copies B's override, not the slot.
      Slot& operator=(const Slot& other) { return *this = static_cast<Platform::ClipPtr>(other); }
      Slot& operator=(Platform::ClipPtr clip) {
        if (_pair) _pair->second = std::move(clip);
        return *this;
      }
      operator Platform::ClipPtr() const { return _pair ? _pair->second : nullptr; }

     private:
      friend class AnimationClipOverrides;
      explicit Slot(ClipPair* pair) : _pair(pair) {}
      ClipPair* _pair;
    };

    explicit AnimationClipOverrides(std::size_t capacity) { reserve(capacity); }

    using std::vector<ClipPair>::operator[];  // by position
    Platform::ClipPtr operator[](std::string_view name) const;
    Slot operator[](std::string_view name);
  };

  AnimatorControllerExtensions() = delete;

  // The first clip information of the layer (its current clip and weight); none when the
  // animator is null or the layer plays no clip.
  static std::optional<Platform::AnimatorClipInfo> GetCurrentClipInfo(const Platform::Animator* animator,
                                                                      int layer = 0);

  // Runs the action once, one full length of the layer's current clip from now; nothing when
  // the layer has no clip.
  static void OnClipFinished(Platform::Animator* animator, Action action) {
    OnClipFinished(animator, 0, std::move(action));
  }
  static void OnClipFinished(Platform::Animator* animator, int layer, Action action);

  // Waits, frame by frame, until the layer's current clip is another clip object than the one
  // playing now, then runs the action one full length of that new clip later (OnClipFinished).
  // Nothing when the layer has no clip now, or when the executor cannot exist (the
  // application quits).
  static void OnNextClipFinished(Platform::Animator* animator, Action action) {
    OnNextClipFinished(animator, 0, std::move(action));
  }
  static void OnNextClipFinished(Platform::Animator* animator, int layer, Action action);

  // A new override controller over the given controller, nothing overridden. A null controller
  // gives one over no controller (it overrides nothing), with a warning.
  static std::shared_ptr<Platform::AnimatorOverrideController> GetOverrideController(
      std::shared_ptr<const Platform::AnimatorController> controller);

  // The first pair whose base clip is named clipName gets `clip` (null: the base clip plays
  // again); a name no base clip has changes nothing.
  static void ReplaceAnimationBy(Platform::AnimatorOverrideController& controller, std::string_view clipName,
                                 Platform::ClipPtr clip);
  // Every base clip plays `clip`, by name: of two base clips sharing a name only the first is
  // replaced.
  static void ReplaceAllAnimationsBy(Platform::AnimatorOverrideController& controller, Platform::ClipPtr clip);
  // Each (name, clip) in list order replaces the first pair whose base clip has that name, so
  // a later entry for a name wins; names no base clip has are ignored.
  static void ReplaceAllAnimationsBy(Platform::AnimatorOverrideController& controller,
                                     const std::vector<std::pair<std::string, Platform::ClipPtr>>& clips);
};

}  // namespace Selvik::Tools::Extensions
