/*
 * Ray-casts from the pointer position and stops at the first hit that is itself an active button;
 * other hits are skipped, so a plain image listed earlier does not end the search.
 */
#include "core/tools/EventSystemExtensions.h"

#include "platform/SceneObject.h"

namespace Selvik::Tools::Extensions {

bool EventSystemExtensions::IsTouchOverUIObject(const Platform::EventSystem* eventSystem) {
  const Platform::EventSystem* current = Platform::EventSystem::Current();
  if (!current) return false;
  Platform::PointerEventData pointer{Platform::EventSystem::PointerPosition()};
  for (const Platform::RaycastResult& hit : current->RaycastAll(pointer))
    if (hit.sceneObject->ActiveSelf() && hit.sceneObject->GetComponent<Platform::Button>()) return true;
  return false;
}

}  // namespace Selvik::Tools::Extensions
