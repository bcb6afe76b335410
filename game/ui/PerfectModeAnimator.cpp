/*
 * Turns a shot count into an animator trigger and a label text. Each handle is checked on its own,
 * so a missing label does not stop the animation, nor the reverse.
 */
#include "game/ui/PerfectModeAnimator.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(PerfectModeAnimator, PerfectModeAnimator::kFullName);

int PerfectModeAnimator::FlashTrigger() {
  // Hashed on the first call and kept for later ones.
  static const int id = Platform::Animator::StringToHash("flash");
  return id;
}

int PerfectModeAnimator::HitTrigger() {
  static const int id = Platform::Animator::StringToHash("hit");
  return id;
}

std::string PerfectModeAnimator::ScoreName(int hitCount) {
  switch (hitCount) {
    case 1: return "HOLE IN ONE";
    case 2: return "BIRDIE";
    case 3: return "PAR";
    case 4: return "BOGEY";
    default: return {};
  }
}

void PerfectModeAnimator::Shoot(int hitCount) {
  // The same range as the cases of ScoreName: 5 shots leave the last text in place instead of
  // playing "hit" over an empty label.
  if (hitCount < 1 || hitCount > 4) return;
  if (auto* animator = _mainAnimator.Get()) animator->SetTrigger(HitTrigger());
  SetLabel(hitCount);
}

// No range check here: called directly with 0 or 5, it clears the text.
void PerfectModeAnimator::SetLabel(int hitCount) {
  if (auto* label = _hitLabel.Get()) label->SetText(ScoreName(hitCount));
}

void PerfectModeAnimator::Flash() {
  if (auto* animator = _mainAnimator.Get()) animator->SetTrigger(FlashTrigger());
}

void PerfectModeAnimator::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_mainAnimator);
  map.Remap(_hitLabel);
}

}  // namespace Parvenza::Ui
