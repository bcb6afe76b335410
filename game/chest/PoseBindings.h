// PoseBindings: puts an animator's pose on several pieces of UI. The UI renderer draws rectangles
// and panel groups, not animator channels, so each frame (late update, after the animators ran)
// this copies named channels onto chosen targets: a channel onto an object's local scale, another
// onto a panel group's alpha. (Ui::PoseBindings does the same for its own object only; a chest
// animates its body, lid and contents apart.)
//
//   auto* view = chest->AddComponent<Parvenza::Chest::PoseBindings>(animator);
//   view->BindScale("Scale", body);        // the chest pops when it opens
//   view->BindAlpha("Opened", contents);   // and its contents fade in
//
// A channel the animator's clips do not have is left alone (the target keeps what it has), so a
// controller can animate only some of the bindings. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "platform/ui/PanelGroup.h"

namespace Parvenza::Chest {

class PoseBindings : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Chest.PoseBindings";

  PoseBindings() = default;
  explicit PoseBindings(Platform::Animator* animator) : _animator(animator) {}
  PoseBindings(const PoseBindings&) = default;

  void SetAnimator(Platform::Animator* animator) { _animator = animator; }
  Platform::Animator* GetAnimator() const { return _animator.Get(); }
  // The object's uniform local scale follows the channel.
  void BindScale(std::string channel, Platform::SceneObject* target);
  // The group's alpha follows the channel (clamped to 0..1 by the group).
  void BindAlpha(std::string channel, Platform::PanelGroup* target);

  // Applies the pose now (LateUpdate does it every frame).
  void Apply();
  void LateUpdate() override { Apply(); }
  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  struct ScaleBinding {
    std::string channel;
    Platform::Handle<Platform::SceneObject> target;
  };
  struct AlphaBinding {
    std::string channel;
    Platform::Handle<Platform::PanelGroup> target;
  };

  Platform::Handle<Platform::Animator> _animator;
  std::vector<ScaleBinding> _scales;
  std::vector<AlphaBinding> _alphas;
};

}  // namespace Parvenza::Chest
