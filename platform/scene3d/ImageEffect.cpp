/*
 * Lists the active, enabled image effects on a camera's own object, in GetComponents order; a
 * camera without an owner gives an empty list.
 */
#include "platform/ImageEffects.h"

#include "platform/SceneObject.h"
#include "platform/scene3d/Camera.h"

namespace Platform {

std::vector<ImageEffect*> ImageEffect::OnCamera(const Camera& camera) {
  std::vector<ImageEffect*> effects;
  SceneObject* owner = camera.Owner();
  if (!owner) return effects;
  for (ImageEffect* effect : owner->GetComponents<ImageEffect>())
    if (effect->IsActiveAndEnabled()) effects.push_back(effect);
  return effects;
}

}  // namespace Platform
