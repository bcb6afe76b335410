/*
 * Shows an earned trophy skin by setting its texture, the animator's bool and the preview cameras
 * together, and leads on to the shop. Open and Close are counterparts, and the open state lives in
 * the animator alone.
 */
#include "game/worldcup/TropheeSkinPopup.h"

#include "game/worldcup/WorldCupManager.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(TropheeSkinPopup, TropheeSkinPopup::kFullName);

void TropheeSkinPopup::SetReferences(Platform::Animator* mainAnimator, WorldCup::WorldCupManager* worldCupManager,
                                     Skins::SkinSystem* skinSystem, Platform::RawImage* previewImg) {
  _mainAnimator = mainAnimator;
  _worldCupManager = worldCupManager;
  _skinSystem = skinSystem;
  _previewImg = previewImg;
}

void TropheeSkinPopup::Open(const Skins::SkinItemPtr& skinItem) {
  // Tested before anything changes, so a null skin leaves the image, animator and cameras as they
  // were.
  if (!skinItem) {
    Platform::Log::Error("[WorldCup] The trophy popup was asked to show no skin: it stays closed.");
    return;
  }
  if (auto* image = _previewImg.Get()) image->SetTexture(skinItem->SkinRenderTexture());
  if (auto* animator = _mainAnimator.Get()) animator->SetBool(kOpenBool, true);
  if (auto* skins = _skinSystem.Get()) skins->ToggleCameras(true);
}

void TropheeSkinPopup::Close() {
  if (auto* skins = _skinSystem.Get()) skins->ToggleCameras(false);
  if (auto* animator = _mainAnimator.Get()) animator->SetBool(kOpenBool, false);
}

// Without an animator this is false, even after Open.
bool TropheeSkinPopup::IsOpen() const {
  auto* animator = _mainAnimator.Get();
  return animator && animator->GetBool(kOpenBool);
}

void TropheeSkinPopup::ClickOpenShop() {
  // The popup and the world cup close before the shop opens, and they close even when no shop
  // callback is set.
  Close();
  if (auto* manager = _worldCupManager.Get()) manager->Close();
  if (_openShopAt) _openShopAt(kShopPage, SkinType::BALL);
  else Platform::Log::Warning("[WorldCup] The trophy popup has no shop to open.");
}

}  // namespace Parvenza::Ui
