/*
 * Looks up a graphic's RectTransform and nearest canvas at each call instead of caching them, and
 * bases the default hit test on both.
 */
#include "platform/ui/Graphic.h"

#include "platform/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace Platform {

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const { return Owner() ? Owner()->GetComponentInParent<Canvas>() : nullptr; }

bool Graphic::Raycast(Vector2 screenPoint) const {
  const RectTransform* rect = GetRectTransform();
  // Screen pixels are used directly as world coordinates, at z 0.
  return rect && GetCanvas() && rect->ContainsWorldPoint({screenPoint.x, screenPoint.y, 0});
}

void Graphic::OnCreate() {
  if (!GetRectTransform()) Owner()->AddComponent<RectTransform>();
}

}  // namespace Platform
