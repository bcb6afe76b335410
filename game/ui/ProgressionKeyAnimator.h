// ProgressionKeyAnimator: one slot of the progress bar of the current group of four races, with
// the key inside it (a slot may have none). The menus put every slot back to idle, then mark the
// races already won, the race just won or the races lost.
//
//   auto* slot = slotObject->AddComponent<Parvenza::Ui::ProgressionKeyAnimator>(slotAnimator, keyAnimator);
//   slot->PlayIdle();
//   slot->PlayWin();   // the race just won
#pragma once

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace Parvenza::Ui {

class ProgressionKeyAnimator : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.ProgressionKeyAnimator";
  static int WinTrigger();

  ProgressionKeyAnimator() = default;
  ProgressionKeyAnimator(Platform::Animator* mainAnimator, Platform::Animator* keyAnimator)
      : _mainAnimator(mainAnimator), _keyAnimator(keyAnimator) {}
  ProgressionKeyAnimator(const ProgressionKeyAnimator&) = default;

  // Slot (and key) straight to state "idle".
  void PlayIdle();
  // Trigger "idle_win" on the slot and the key: a race of the group already won.
  void PlayWinIdle();
  // Trigger "win" on the slot: the race just won.
  void PlayWin();
  // Trigger "lose" on the slot.
  void PlayLose();
  // Trigger "win" on the key (an animation event of the slot calls it).
  void PlayWinKey();

  Platform::Animator* MainAnimator() const { return _mainAnimator.Get(); }
  Platform::Animator* KeyAnimator() const { return _keyAnimator.Get(); }

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  Platform::Handle<Platform::Animator> _mainAnimator;
  Platform::Handle<Platform::Animator> _keyAnimator;
};

}  // namespace Parvenza::Ui
