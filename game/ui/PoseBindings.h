// PoseBindings: puts an animator's pose on pieces of UI and scene. The renderers draw rectangles,
// panel groups and transforms, not animator channels, so each late frame step (after the
// animators ran) every binding copies one channel onto one property of its target.
//
//   auto* view = chest->AddComponent<Parvenza::Ui::PoseBindings>(animator);
//   view->Bind("Scale", body, Parvenza::Ui::PoseBindings::Property::Scale);    // the chest pops
//   view->Bind("Opened", contents, Parvenza::Ui::PoseBindings::Property::Fade); // its contents fade in
//
// Without an animator given, the animator on the bindings' own object plays. A channel the
// controller does not have leaves its property alone, so a controller can animate only some of
// the bindings; SetLacking(Lacking::ReadsZero) makes such a channel read 0 instead. A value that
// is not finite is dropped: the target keeps what it has. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace Parvenza::Ui {

class PoseBindings : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.PoseBindings";
  // Below this opacity an Alpha binding's target takes no clicks.
  static constexpr float kInteractiveAlpha = 0.5f;

  enum class Property {
    Alpha,    // the target's panel group opacity; below kInteractiveAlpha its controls stop
              // taking clicks and hits, so a faded-out button cannot be pressed
    Fade,     // the opacity alone: whether it takes clicks stays with the code that shows it
    Scale,    // uniform x and y scale, z kept at 1 (flat UI)
    Scale3D,  // uniform scale on all three axes (models, and UI that carries them)
    Yaw,      // degrees about the target's vertical axis
    OffsetX,  // units added to the anchored position the target had when first moved
    OffsetY,
  };
  // What a binding does with a channel the controller does not have.
  enum class Lacking { Keep, ReadsZero };

  PoseBindings() = default;
  explicit PoseBindings(Platform::Animator* animator) : _animator(animator), _animatorGiven(true) {}
  PoseBindings(const PoseBindings&) = default;

  void SetAnimator(Platform::Animator* animator);
  // The animator whose pose is shown: the given one, else the one on this object.
  Platform::Animator* GetAnimator() const;
  void SetLacking(Lacking lacking) { _lacking = lacking; }

  // Alpha and Fade add a panel group to the target when it has none. A null target is ignored.
  void Bind(std::string channel, Platform::SceneObject* target, Property property);

  // Applies the pose now (LateUpdate does it every frame).
  void Apply();
  void LateUpdate() override { Apply(); }
  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  struct Binding {
    std::string channel;
    Platform::Handle<Platform::SceneObject> target;
    Property property = Property::Alpha;
    float rest = 0;  // OffsetX/OffsetY: the anchored coordinate before the first move
    bool restKnown = false;
  };
  static void Put(Binding& binding, Platform::SceneObject& target, float value);

  Platform::Handle<Platform::Animator> _animator;
  bool _animatorGiven = false;
  Lacking _lacking = Lacking::Keep;
  std::vector<Binding> _bindings;
};

// The panel shorthand: the object shows its own animator's "Alpha" (Fade), "Scale" (flat) and
// "OffsetX"/"OffsetY" channels, each only where the controller has it.
PoseBindings* AnimatePanel(Platform::SceneObject* panel, Platform::Animator* animator);

}  // namespace Parvenza::Ui
