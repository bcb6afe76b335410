// FreeAdSkinPopup: the home screen's offer of a free skin for a rewarded ad. Accepting plays the
// ad ("free skin") and closes the popup at once; the reward unlocks a random locked skin of the
// rewarded list and opens the shop on the rewarded page of its category, the skin marked new.
//
//   popup->Open();            // the home screen, when an ad is ready and a rewarded skin is left
//   popup->ClickFreeSkin();   // the offer's button
//
// The won skin is saved when the reward arrives (its flag in the user-data store); nothing is
// equipped and no analytics event is sent on this path. Without an ads service no ad is shown.
// Main thread only.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

namespace Platform {
class Animator;
class SceneObject;
}  // namespace Platform
namespace Selvik::Services {
class ServicesManager;
}
namespace Selvik::Services::Monetization::Ads {
class AdsManager;
}
namespace Parvenza::Skins {
class SkinSystem;
}
namespace Parvenza::Shop {
class ShopManager;
}

namespace Parvenza::Ui {

class FreeAdSkinPopup : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.FreeAdSkinPopup";
  static constexpr const char* kRewardedLocation = "free skin";
  // The animator's bool parameter, hashed once: true shows the popup.
  static int FreeSkinPopupBool();

  FreeAdSkinPopup() = default;
  FreeAdSkinPopup(const FreeAdSkinPopup&) = default;

  // The catalogue, the shop, the popup's animator and its view (optional: a screen with a
  // transition, faded in and out with the animator's bool).
  void SetReferences(Skins::SkinSystem* skinSystem, Shop::ShopManager* shopManager, Platform::Animator* mainAnimator,
                     Platform::SceneObject* view = nullptr);

  void Open();
  void ClickFreeSkin();
  void Close();
  bool IsOpen() const { return _open; }

  // The ads service while its registry lives, else null.
  Selvik::Services::Monetization::Ads::AdsManager* AdsService() const;

  void RemapReferences(const Platform::CloneMap& map) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void EncapsulateServices();
  void WatchedRewarded();
  void Show(bool shown);

  Platform::Handle<Skins::SkinSystem> _skinSystem;
  Platform::Handle<Shop::ShopManager> _shopManager;
  Platform::Handle<Platform::Animator> _mainAnimator;
  Platform::Handle<Platform::SceneObject> _view;
  bool _open = false;
  Platform::Handle<Selvik::Services::ServicesManager> _registry;
  Selvik::Services::Monetization::Ads::AdsManager* _ztkAdsManager = nullptr;
};

}  // namespace Parvenza::Ui
