// TropheeSkinPopup: presents a trophy skin just earned in the world cup, with its live preview
// and a shortcut to the shop's ball page. Its animator shows it while the bool "open" is true;
// the skins' preview cameras render only while it is open.
//
//   popup->SetReferences(animator, manager, skins, previewImage);
//   popup->SetOpenShopAt([shop](int page, SkinType type) { shop->OpenShopAt(page, type); });
//   popup->Open(skin);   // the preview shows the skin's render texture
#pragma once

#include <functional>

#include "game/skins/SkinItem.h"
#include "game/skins/SkinSystem.h"
#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/RawImage.h"

namespace Parvenza::WorldCup {
class WorldCupManager;
}

namespace Parvenza::Ui {

class TropheeSkinPopup : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.TropheeSkinPopup";
  static constexpr const char* kOpenBool = "open";
  // The shop's page and category the shortcut opens.
  static constexpr int kShopPage = 0;
  using OpenShopAt = std::function<void(int page, SkinType type)>;

  TropheeSkinPopup() = default;
  TropheeSkinPopup(const TropheeSkinPopup&) = default;

  void SetReferences(Platform::Animator* mainAnimator, WorldCup::WorldCupManager* worldCupManager,
                     Skins::SkinSystem* skinSystem, Platform::RawImage* previewImg);
  // The shop's OpenShopAt; nothing opens without it.
  void SetOpenShopAt(OpenShopAt openShopAt) { _openShopAt = std::move(openShopAt); }

  // A null skin opens nothing.
  void Open(const Skins::SkinItemPtr& skinItem);
  void Close();
  bool IsOpen() const;
  void ClickOpenShop();

 private:
  Platform::Handle<Platform::Animator> _mainAnimator;
  Platform::Handle<WorldCup::WorldCupManager> _worldCupManager;
  Platform::Handle<Skins::SkinSystem> _skinSystem;
  Platform::Handle<Platform::RawImage> _previewImg;
  OpenShopAt _openShopAt;
};

}  // namespace Parvenza::Ui
