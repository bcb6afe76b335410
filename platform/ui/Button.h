// Button: a UI control that raises OnClick when it is clicked while interactable. It takes its
// pointer hits through a Graphic on the same object (an image, usually).
//
//   auto* button = object->AddComponent<Platform::Button>();
//   button->OnClick.Add([] { Platform::Log::Info("clicked"); });
//   button->Click();   // what the event system does on a press and release over it
#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

namespace Platform {

class Button : public Component {
 public:
  Button() = default;
  // A clone starts without the listeners of the original.
  Button(const Button& other) : Component(other), _interactable(other._interactable) {}

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }

  // Raises OnClick when the button is active, enabled and interactable; nothing otherwise.
  void Click();

  Event<> OnClick;

 private:
  bool _interactable = true;
};

}  // namespace Platform
