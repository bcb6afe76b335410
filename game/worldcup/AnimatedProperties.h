// AnimatedProperties: shows the pose of the animator on its object on the screen: each binding
// copies one channel to one property of a target, after the animator's update of the frame.
// The world cup's screens and popups fade, scale and spin this way.
//
//   auto* props = screen->AddComponent<AnimatedProperties>();
//   props->Bind("Buttons", buttonBar, AnimatedProperties::Property::Alpha);
//   props->Bind("Globe", globeView, AnimatedProperties::Property::Scale);
//
// Alpha goes to the target's PanelGroup (added when missing); below half opacity its controls
// stop taking clicks, so a faded-out button cannot be pressed. Fade sets the opacity alone and
// leaves the clicks to the code that shows the panel. Scale is uniform; Yaw turns the
// target about its vertical axis by the channel's degrees. Channels the controller lacks read 0,
// so a binding is made only for channels every state animates.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace Parvenza::WorldCup {

class AnimatedProperties : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.WorldCup.AnimatedProperties";
  static constexpr float kInteractiveAlpha = 0.5f;

  enum class Property { Alpha, Fade, Scale, Yaw };

  AnimatedProperties() = default;
  AnimatedProperties(const AnimatedProperties&) = default;

  void Bind(std::string channel, Platform::SceneObject* target, Property property);
  // Copies the channels now (also done every frame).
  void Apply();

  void LateUpdate() override { Apply(); }

 private:
  struct Binding {
    std::string channel;
    Platform::Handle<Platform::SceneObject> target;
    Property property = Property::Alpha;
  };
  std::vector<Binding> _bindings;
};

}  // namespace Parvenza::WorldCup
