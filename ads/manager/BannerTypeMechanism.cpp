#include "ads/manager/BannerTypeMechanism.h"

#include "ads/manager/AdsEvents.h"

namespace Selvik::Services::Monetization::AdType {

using ExternalServices::Ads::AdsEvents;
using Platform::Promise;

BannerTypeMechanism::BannerTypeMechanism(std::shared_ptr<IAdsProvider> provider)
    : AdTypeMechanism(AD_TYPE::BANNER, std::move(provider)) {
  ChoosePointer();
}

void BannerTypeMechanism::ChoosePointer() {
  AdTypeMechanism::ChoosePointer();
  IAdsProvider* provider = _providerInstance.get();
  if (provider == nullptr) return;
  _loadingPointer = [provider] { provider->LoadBanner(); };
  _displayPointer = [this, provider] {
    provider->DisplayBanner();
    _isAdReady = true;  // a banner once loaded is shown again without a new load
  };
  _closePointer = [this] { Hide(); };
  SubscribeToProvider(provider->BannerLoaded(), provider->BannerHidden(), provider->BannerShown());
}

Promise<bool> BannerTypeMechanism::DisplayAd(const std::string& location, bool /*loadingScreen*/) {
  AdsEvents::ButtonClickedAd(_selfType, location);
  if (IsDisplaying()) return *_displayAd;
  _oldLocation = location;
  const std::uint64_t request = ++_displayRequests;
  if (_isAdReady) return Show();

  return LoadAd().Then([alive = Alive(), this, request, location](bool success) -> Promise<bool> {
    if (!alive.lock()) return Promise<bool>::Resolved(false);
    if (!success) {
      AdsEvents::NoFillAd(_selfType, location);
      return Promise<bool>::Resolved(false);
    }
    // Hidden after this request and before the load answered: the banner stays off screen.
    if (_hiddenAtRequest >= request) return Promise<bool>::Resolved(false);
    // Another request of the same load showed it already.
    if (IsDisplaying()) return *_displayAd;
    return Show();
  });
}

Promise<bool> BannerTypeMechanism::Show() {
  Promise<bool> display;
  _displayAd = display;
  StartDisplayAd();
  return AfterDisplay(display);
}

void BannerTypeMechanism::Hide() {
  _hiddenAtRequest = _displayRequests;
  IAdsProvider* provider = _providerInstance.get();
  if (provider == nullptr) return;
  provider->HideBanner();
  if (!IsLoading()) return;
  // Once the load answers, either way, unless the banner was asked for again meanwhile.
  const std::uint64_t hiddenAt = _displayRequests;
  _loadingAd->Then([alive = Alive(), this, hiddenAt](bool) {
    if (!alive.lock() || _displayRequests != hiddenAt) return;
    _providerInstance->HideBanner();
  });
}

void BannerTypeMechanism::ReportClose(const std::string& error, const std::string& location) {
  AdTypeMechanism::ReportClose(error, location);
  if (error.empty()) AdsEvents::SuccessDisplayAd(_selfType, location);
}

}  // namespace Selvik::Services::Monetization::AdType
