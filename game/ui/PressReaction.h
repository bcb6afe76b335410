// PressReaction: the pop of a button when it is clicked: it grows a little and settles back over
// a short time, so a tap is felt even when the screen then changes. The window darkens and
// shrinks a control while the pointer holds it; this is the answer to the release.
//
//   auto* pop = buttonObject->AddComponent<Parvenza::Ui::PressReaction>();
//   button->OnClick.AddPersistent(pop, &Parvenza::Ui::PressReaction::Pop);
#pragma once

#include "platform/Component.h"

namespace Parvenza::Ui {

class PressReaction : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.PressReaction";
  // Scale at the top of the pop, and its length in unscaled seconds.
  static constexpr float kPeakScale = 1.08f;
  static constexpr float kSeconds = 0.18f;

  PressReaction() = default;
  PressReaction(const PressReaction&) = default;

  void Pop();
  // The scale it gives now (1 at rest).
  float CurrentScale() const;

  void Update() override;

 private:
  // Unscaled seconds left of the pop; 0 at rest.
  float _left = 0;
};

}  // namespace Parvenza::Ui
