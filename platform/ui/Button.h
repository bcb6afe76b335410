// Button: a UI control that raises OnClick when it is clicked while it can be used. It takes its
// pointer hits through a Graphic on the same object or below it (an image, usually).
//
//   auto* button = object->AddComponent<Platform::Button>();
//   button->OnClick.AddPersistent(page, &Page::MainClick);   // wiring that a clone keeps
//   button->Click();   // what the event system does on a press and release over it
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Platform {

class Button : public Selectable {
 public:
  Button() = default;
  // A clone keeps the persistent calls (remapped into the cloned tree), not the run-time handlers.
  Button(const Button&) = default;

  // Raises OnClick when the button is active, enabled and interactable (PanelGroups included);
  // nothing otherwise.
  void Click();

  void OnPointerClick(const PointerEventData& pointer) override { Click(); }
  void RemapReferences(const CloneMap& map) override { OnClick.RemapReferences(map); }

  UIEvent<> OnClick;
};

}  // namespace Platform
