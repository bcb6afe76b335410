/*
 * Raises OnClick for a click while the button is usable.
 */
#include "platform/ui/Button.h"

namespace Platform {

void Button::Click() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  OnClick.Invoke();
}

}  // namespace Platform
