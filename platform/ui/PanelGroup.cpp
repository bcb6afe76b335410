/*
 * Combines the panel groups on an object and its ancestors into one opacity or one yes-or-no
 * answer. The static queries share one upward walk and start from 1 or true, so an object with no
 * groups is opaque and open to input.
 */
#include "platform/ui/PanelGroup.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/SceneObject.h"

namespace Platform {
namespace {

// Calls visit on each counting group from the object up, until a group ignores its parents.
template <class Visit>
void ForEachGroup(const SceneObject* object, Visit&& visit) {
  for (const SceneObject* o = object; o; o = o->Parent()) {
    bool stop = false;
    for (PanelGroup* group : o->GetComponents<PanelGroup>()) {
      if (!group->IsActiveAndEnabled()) continue;
      visit(*group);
      // Acts only after this object's groups are all visited, so their order does not matter.
      stop = stop || group->IgnoreParentGroups();
    }
    if (stop) return;
  }
}

}  // namespace

void PanelGroup::SetAlpha(float alpha) {
  // std::clamp would let NaN through, as comparisons with it are false.
  if (std::isnan(alpha)) {
    Log::Error(fmt::format("[UI] Opacity NaN refused for panel group '{}': it stays {}.", Name(), _alpha));
    return;
  }
  _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

float PanelGroup::EffectiveAlpha(const SceneObject* object) {
  float alpha = 1;
  // Nested opacities multiply: 0.5 inside 0.5 gives 0.25.
  ForEachGroup(object, [&](const PanelGroup& group) { alpha *= group.Alpha(); });
  return alpha;
}

bool PanelGroup::AllowsInteraction(const SceneObject* object) {
  bool allowed = true;
  ForEachGroup(object, [&](const PanelGroup& group) { allowed = allowed && group.Interactable(); });
  return allowed;
}

bool PanelGroup::AllowsRaycasts(const SceneObject* object) {
  bool allowed = true;
  ForEachGroup(object, [&](const PanelGroup& group) { allowed = allowed && group.BlocksRaycasts(); });
  return allowed;
}

}  // namespace Platform
