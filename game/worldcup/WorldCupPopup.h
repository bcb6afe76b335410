// WorldCupPopup: the popup announcing that the world cup is open. Its button opens the world-cup
// screen; its animator shows it while the bool "open" is true.
//
//   popup->SetReferences(animator, manager);
//   popup->Open();            // "open" = true
//   popup->ClickWorldCup();   // the world-cup screen opens, the popup closes
#pragma once

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace Parvenza::WorldCup {

class WorldCupManager;

class WorldCupPopup : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.WorldCup.WorldCupPopup";
  static constexpr const char* kOpenBool = "open";

  WorldCupPopup() = default;
  WorldCupPopup(const WorldCupPopup&) = default;

  void SetReferences(Platform::Animator* mainAnimator, WorldCupManager* worldCupManager);

  void Open();
  void Close();
  bool IsOpen() const;
  void ClickWorldCup();

 private:
  Platform::Handle<Platform::Animator> _mainAnimator;
  Platform::Handle<WorldCupManager> _worldCupManager;
};

}  // namespace Parvenza::WorldCup
