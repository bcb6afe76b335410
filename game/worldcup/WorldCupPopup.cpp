/*
 * Shows and hides the invitation to the world cup through one animator bool, which is also the
 * popup's only record of being open.
 */
#include "game/worldcup/WorldCupPopup.h"

#include "game/worldcup/WorldCupManager.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::WorldCup {

PLATFORM_REGISTER_COMPONENT(WorldCupPopup, WorldCupPopup::kFullName);

void WorldCupPopup::SetReferences(Platform::Animator* mainAnimator, WorldCupManager* worldCupManager) {
  _mainAnimator = mainAnimator;
  _worldCupManager = worldCupManager;
}

void WorldCupPopup::Open() {
  if (auto* animator = _mainAnimator.Get()) animator->SetBool(kOpenBool, true);
}

void WorldCupPopup::Close() {
  if (auto* animator = _mainAnimator.Get()) animator->SetBool(kOpenBool, false);
}

bool WorldCupPopup::IsOpen() const {
  // Without an animator the popup reads as closed.
  auto* animator = _mainAnimator.Get();
  return animator && animator->GetBool(kOpenBool);
}

void WorldCupPopup::ClickWorldCup() {
  // The popup closes even when there is no manager to open.
  if (auto* manager = _worldCupManager.Get()) manager->Open();
  Close();
}

}  // namespace Parvenza::WorldCup
