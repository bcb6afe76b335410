/*
 * Binds the shared ad mechanism to a provider's interstitial operations and events, and reports a
 * successful display when the ad closes without error.
 */
#include "ads/manager/InterstitialTypeMechanism.h"

#include "ads/manager/AdsEvents.h"

namespace Selvik::Services::Monetization::AdType {

InterstitialTypeMechanism::InterstitialTypeMechanism(std::shared_ptr<IAdsProvider> provider)
    : AdTypeMechanism(AD_TYPE::INTERSTITIAL, std::move(provider)) {
  // Inside a constructor this virtual call reaches this class's version, never a further derived
  // one.
  ChoosePointer();
}

void InterstitialTypeMechanism::ChoosePointer() {
  AdTypeMechanism::ChoosePointer();
  IAdsProvider* provider = _providerInstance.get();
  if (provider == nullptr) return;
  // The lambdas capture a plain pointer and do not keep the provider alive, so they must not
  // outlive it.
  _loadingPointer = [provider] { provider->LoadInterstitial(); };
  _displayPointer = [provider] { provider->DisplayInterstitial(); };
  _closePointer = nullptr;
  SubscribeToProvider(provider->InterstitialLoaded(), provider->InterstitialClosed(), provider->InterstitialStarted());
}

void InterstitialTypeMechanism::ReportClose(const std::string& error, const std::string& location) {
  AdTypeMechanism::ReportClose(error, location);
  if (error.empty()) ExternalServices::Ads::AdsEvents::SuccessDisplayAd(_selfType, location);
}

}  // namespace Selvik::Services::Monetization::AdType
