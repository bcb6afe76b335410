/*
 * Drives a UI object's opacity, scale and position from animator channels, doing nothing without
 * an animator that has a controller. Opacity and scale are written as absolute values, while the
 * offsets are added to a rest position remembered between calls.
 */
#include "game/ui/AnimatedPanel.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/UI.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(AnimatedPanel, AnimatedPanel::kFullName);

void AnimatedPanel::Apply() {
  const Platform::Animator* animator = _animator.Get();
  if (!animator || !animator->HasController()) return;
  if (animator->HasChannel("Alpha")) {
    auto* group = Owner()->GetComponent<Platform::PanelGroup>();
    if (!group) group = Owner()->AddComponent<Platform::PanelGroup>();
    group->SetAlpha(animator->Channel("Alpha"));
  }
  if (animator->HasChannel("Scale")) {
    const float scale = animator->Channel("Scale");
    Transform().SetLocalScale({scale, scale, 1});
  }
  const bool movesX = animator->HasChannel("OffsetX"), movesY = animator->HasChannel("OffsetY");
  if (!movesX && !movesY) return;
  auto* rect = Owner()->GetComponent<Platform::RectTransform>();
  if (!rect) return;
  // The rest position is read once, before the first offset is written. Adding to the current
  // position instead would drift: from y 100, an OffsetY of -20 must give 80 every frame, not 80,
  // then 60.
  if (!_restKnown) {
    _rest = rect->AnchoredPosition();
    _restKnown = true;
  }
  rect->SetAnchoredPosition({_rest.x + (movesX ? animator->Channel("OffsetX") : 0),
                             _rest.y + (movesY ? animator->Channel("OffsetY") : 0)});
}

}  // namespace Parvenza::Ui
