/*
 * Combines a control's flag with its panel groups, asked only if the flag is set.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/PanelGroup.h"

namespace Platform {

bool Selectable::IsInteractable() const { return _interactable && PanelGroup::AllowsInteraction(Owner()); }

}  // namespace Platform
