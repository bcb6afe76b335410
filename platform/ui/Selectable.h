// Selectable: the base of UI controls the player acts on (buttons, toggles): an interactable
// flag of its own, combined with the panel groups above it, and the pointer click the event
// system delivers.
//
//   class Slider : public Platform::Selectable { void OnPointerClick(const Platform::PointerEventData&) override; };
//   button->SetInteractable(false);          // greyed out: clicks do nothing
//   bool live = button->IsInteractable();    // also false under a non-interactable PanelGroup
#pragma once

#include "platform/Component.h"
#include "platform/ui/EventSystem.h"

namespace Platform {

class Selectable : public Component, public IPointerClickHandler {
 public:
  Selectable(const Selectable&) = default;

  // The control's own flag.
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  // Its own flag, and every panel group above it lets interaction through (PanelGroup).
  bool IsInteractable() const;

  void OnPointerClick(const PointerEventData& pointer) override {}

 protected:
  Selectable() = default;

 private:
  bool _interactable = true;
};

}  // namespace Platform
