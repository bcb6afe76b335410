#include "platform/ui/Button.h"

namespace Platform {

void Button::Click() {
  if (!IsActiveAndEnabled() || !_interactable) return;
  OnClick.Invoke();
}

}  // namespace Platform
