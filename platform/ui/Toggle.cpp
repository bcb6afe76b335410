/*
 * Passes clicks and setters through one state write that also updates the graphic; the event comes
 * last, so handlers see both changed.
 */
#include "platform/ui/Toggle.h"

namespace Platform {

void Toggle::SetIsOn(bool on) {
  if (on == _isOn) return;
  SetIsOnWithoutNotify(on);
  OnValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  _isOn = on;
  ShowGraphic();
}

// The new graphic takes the current state at once; the replaced one keeps its last.
void Toggle::SetGraphic(Graphic* graphic) {
  _graphic = graphic;
  ShowGraphic();
}

void Toggle::Click() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

void Toggle::RemapReferences(const CloneMap& map) {
  map.Remap(_graphic);
  OnValueChanged.RemapReferences(map);
}

void Toggle::ShowGraphic() {
  if (Graphic* graphic = _graphic.Get()) graphic->SetEnabled(_isOn);
}

}  // namespace Platform
