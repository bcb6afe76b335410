// Toggle: a UI control with an on/off state that a click flips. Its graphic (a check mark) is
// shown while it is on; OnValueChanged carries every change of state made by a click or SetIsOn.
//
//   auto* toggle = object->AddComponent<Platform::Toggle>();
//   toggle->OnValueChanged.Add([](bool on) { Platform::Log::Info(on ? "on" : "off"); });
//   toggle->SetIsOnWithoutNotify(false);   // set from data: no event
#pragma once

#include "platform/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Platform {

class Toggle : public Selectable {
 public:
  Toggle() = default;
  Toggle(const Toggle&) = default;

  bool IsOn() const { return _isOn; }
  // Changes the state and raises OnValueChanged; setting the state it has does nothing.
  void SetIsOn(bool on);
  // Changes the state without the event.
  void SetIsOnWithoutNotify(bool on);

  // The graphic enabled while on; may be none.
  Graphic* GetGraphic() const { return _graphic.Get(); }
  void SetGraphic(Graphic* graphic);

  // Flips the state when the toggle is active, enabled and interactable; nothing otherwise.
  void Click();

  void OnPointerClick(const PointerEventData& pointer) override { Click(); }
  void RemapReferences(const CloneMap& map) override;

  UIEvent<bool> OnValueChanged;

 private:
  void ShowGraphic();

  Handle<Graphic> _graphic;
  bool _isOn = true;
};

}  // namespace Platform
