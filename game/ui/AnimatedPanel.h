// AnimatedPanel: shows what an animator plays on a piece of UI. Each late frame step it copies
// the animator's channels onto its object: "Alpha" to the panel group's opacity, "Scale" to the
// local scale, "OffsetX"/"OffsetY" to the anchored position (units from where it was built).
// A channel the controller does not have leaves that property alone.
//
//   auto* animator = banner->AddComponent<Platform::Animator>(Platform::AnimatorController::Load("Animation/Banner"));
//   banner->AddComponent<Parvenza::Ui::AnimatedPanel>(animator);
#pragma once

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace Parvenza::Ui {

class AnimatedPanel : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.AnimatedPanel";

  AnimatedPanel() = default;
  explicit AnimatedPanel(Platform::Animator* animator) : _animator(animator) {}
  AnimatedPanel(const AnimatedPanel&) = default;

  // Copies the channels now (LateUpdate does it every frame).
  void Apply();

  void LateUpdate() override { Apply(); }
  void RemapReferences(const Platform::CloneMap& map) override { map.Remap(_animator); }

 private:
  Platform::Handle<Platform::Animator> _animator;
  Platform::Vector2 _rest{0, 0};
  bool _restKnown = false;
};

}  // namespace Parvenza::Ui
