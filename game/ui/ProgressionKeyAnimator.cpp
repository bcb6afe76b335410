/*
 * Passes the state of one race on to two animators, the slot's and the key's, each checked
 * separately so a slot without a key still plays. PlayIdle names a state to play directly, while
 * the other calls set triggers.
 */
#include "game/ui/ProgressionKeyAnimator.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(ProgressionKeyAnimator, ProgressionKeyAnimator::kFullName);

int ProgressionKeyAnimator::WinTrigger() {
  // One id serves both animators, since PlayWin and PlayWinKey use the same trigger name.
  static const int id = Platform::Animator::StringToHash("win");
  return id;
}

void ProgressionKeyAnimator::PlayIdle() {
  if (auto* slot = _mainAnimator.Get()) slot->Play("idle");
  if (auto* key = _keyAnimator.Get()) key->Play("idle");
}

void ProgressionKeyAnimator::PlayWinIdle() {
  if (auto* slot = _mainAnimator.Get()) slot->SetTrigger("idle_win");
  if (auto* key = _keyAnimator.Get()) key->SetTrigger("idle_win");
}

// Leaves the key alone: PlayWinKey starts its part separately, so the key can pop later than the
// slot.
void ProgressionKeyAnimator::PlayWin() {
  if (auto* slot = _mainAnimator.Get()) slot->SetTrigger(WinTrigger());
}

void ProgressionKeyAnimator::PlayLose() {
  if (auto* slot = _mainAnimator.Get()) slot->SetTrigger("lose");
}

void ProgressionKeyAnimator::PlayWinKey() {
  if (auto* key = _keyAnimator.Get()) key->SetTrigger(WinTrigger());
}

void ProgressionKeyAnimator::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_mainAnimator);
  map.Remap(_keyAnimator);
}

}  // namespace Parvenza::Ui
