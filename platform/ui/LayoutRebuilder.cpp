/*
 * Walks the object tree under a rectangle level by level and calls SetLayout on each enabled grid,
 * whether or not its settings or cells have changed.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <vector>

#include "platform/SceneObject.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect || !rect->Owner()) return;
  // Breadth first, so that each group lays out after the groups above it.
  std::vector<SceneObject*> level{rect->Owner()};
  while (!level.empty()) {
    std::vector<SceneObject*> next;
    for (SceneObject* object : level) {
      // Skips the object's whole subtree too, since its children are never queued.
      if (!object->ActiveInHierarchy()) continue;
      for (GridLayoutGroup* grid : object->GetComponents<GridLayoutGroup>())
        if (grid->IsActiveAndEnabled()) grid->SetLayout();
      next.insert(next.end(), object->Children().begin(), object->Children().end());
    }
    level = std::move(next);
  }
}

}  // namespace Platform
