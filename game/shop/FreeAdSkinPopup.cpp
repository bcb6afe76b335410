/*
 * Trades a rewarded ad for a skin in steps: the services registry supplies the ads service, a
 * click requests the ad, and the ad's callback unlocks a skin and opens the shop. The click closes
 * the popup without waiting for the reward, so the callback picks the skin from the list as it
 * stands by then. SetReferences has to come before the first Show, which skips an absent animator
 * or view.
 */
#include "game/shop/FreeAdSkinPopup.h"

#include "ads/manager/AdsManager.h"
#include "core/services/ServicesManager.h"
#include "core/services/ServicesManagerEvents.h"
#include "game/shop/ShopManager.h"
#include "game/skins/SkinSystem.h"
#include "game/ui/Look.h"
#include "game/ui/ScreenTransition.h"
#include "platform/Animation.h"
#include "platform/CloneMap.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/UI.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(FreeAdSkinPopup, FreeAdSkinPopup::kFullName);

using AdsApi = Selvik::Services::Monetization::Ads::AdsManager;

int FreeAdSkinPopup::FreeSkinPopupBool() {
  static const int id = Platform::Animator::StringToHash("free_skin_popup");
  return id;
}

void FreeAdSkinPopup::SetReferences(Skins::SkinSystem* skinSystem, Shop::ShopManager* shopManager,
                                    Platform::Animator* mainAnimator, Platform::SceneObject* view) {
  _skinSystem = skinSystem;
  _shopManager = shopManager;
  _mainAnimator = mainAnimator;
  _view = view;
}

// Services may come up before or after this component. If they are ready the ads service is
// fetched now; otherwise a listener waits, keyed by this object and a name so that OnDestroy can
// remove it.
void FreeAdSkinPopup::Start() {
  Selvik::Services::ServicesManager* registry =
      Platform::Engine::IsQuitting() ? nullptr : Selvik::Services::ServicesManager::Instance();
  if (registry && registry->IsInitialized())
    EncapsulateServices();
  else
    Selvik::Services::ServicesManagerEvents::AddOnServicesInitialized({this, "FreeAdSkinPopup.EncapsulateServices"},
                                                                    [this] { EncapsulateServices(); });
}

void FreeAdSkinPopup::OnDestroy() {
  // The listener holds a bare this, so it has to go before the object does.
  Selvik::Services::ServicesManagerEvents::RemoveOnServicesInitialized({this, "FreeAdSkinPopup.EncapsulateServices"});
}

void FreeAdSkinPopup::EncapsulateServices() {
  Selvik::Services::ServicesManager* registry = Selvik::Services::ServicesManager::Instance();
  if (!registry) return;
  _registry = registry;
  _ztkAdsManager = registry->GetService<AdsApi>();
}

// _ztkAdsManager is a plain pointer and cannot tell when its target is gone, so the registry's
// handle is tested in its place.
AdsApi* FreeAdSkinPopup::AdsService() const { return _registry ? _ztkAdsManager : nullptr; }

void FreeAdSkinPopup::Show(bool shown) {
  // Records the last request, whether or not there is an animator or view to carry it out.
  _open = shown;
  if (Platform::Animator* animator = _mainAnimator.Get()) animator->SetBool(FreeSkinPopupBool(), shown);
  if (ScreenTransition* transition = Look::TransitionOf(_view.Get())) shown ? transition->Show() : transition->Hide();
}

void FreeAdSkinPopup::Open() { Show(true); }

void FreeAdSkinPopup::Close() { Show(false); }

void FreeAdSkinPopup::ClickFreeSkin() {
  const Skins::SkinSystem* skins = _skinSystem.Get();
  AdsApi* ads = AdsService();
  // No ads service reads as no ad: the offer just closes.
  if (skins && ads && skins->IsAnyAdSkinAvailable()) {
    // The ad can outlast the popup, so the callback holds a handle and does nothing once that is
    // empty.
    Platform::Handle<FreeAdSkinPopup> self(this);
    ads->DisplayRewarded(
        kRewardedLocation,
        [self] {
          if (FreeAdSkinPopup* popup = self.Get()) popup->WatchedRewarded();
        },
        true);
  }
  Close();
}

void FreeAdSkinPopup::WatchedRewarded() {
  const Skins::SkinSystem* skins = _skinSystem.Get();
  if (!skins) return;
  // Unlocked elsewhere while the ad played: nothing is left to give, the shop stays closed.
  Skins::SkinItemPtr skin = skins->GetRandomLockedAdSkin();
  if (!skin) return;
  // Unlocking comes before the shop is looked up, so the skin is won even without a shop.
  skin->SetIsUnlocked(true);
  if (Shop::ShopManager* shop = _shopManager.Get()) {
    shop->AddJustUnlockedSkin(skin);
    // Page 1 is the rewarded one in the shop's page order (coins 0, rewarded 1, chest 2); the
    // skin's type serves as the category index.
    shop->OpenShopAt(1, static_cast<int>(skin->skinType));
  }
}

void FreeAdSkinPopup::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_skinSystem);
  map.Remap(_shopManager);
  map.Remap(_mainAnimator);
  map.Remap(_view);
}

}  // namespace Parvenza::Ui
