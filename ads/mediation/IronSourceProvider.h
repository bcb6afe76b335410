// IronSourceProvider: the mediation bridge, the one IAdsProvider of the program. It drives the
// ad-mediation SDK (platform/SdkMediation.h) and turns the SDK's callbacks into the provider
// events the mechanisms and the ads manager consume. A failed show reaches them as a close
// with an error; every change of rewarded availability reaches them as a rewarded load answer,
// asked for or not; the reward and the close of a rewarded video are two separate events, in
// either order.
//
//   auto provider = std::make_shared<IronSourceProvider>();   // the ads manager makes it
//   provider->SetUserConsent(false);                          // before the start
//   provider->Init(adsManager);                               // ProviderInitialized(true) before it returns
//
// Init needs the mediation settings named "IronSource" with an Android app key; without them it
// raises ProviderInitialized(false) and starts nothing. Otherwise it creates the object
// "IronSourceEvents" (kept across scene loads) with the SDK's event component and an
// IronSourceBehaviour, subscribes to the SDK's callbacks, starts the SDK, and raises
// ProviderInitialized(true) at once, without waiting for the SDK.
//
// From its start the bridge also hands the A/B tests' user segment (ABTesting::OnUserSegment) to
// the SDK: the segment current at the start before the SDK starts, each later one at once.
//
// The bridge lives as long as the ads manager keeps it; when it goes (a Reset of the manager
// makes a new one) it removes its SDK subscriptions and destroys its object, so callbacks never
// reach a bridge that is gone nor reach two bridges. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/manager/IAdsProvider.h"
#include "ads/mediation/IronSourceConfig.h"
#include "platform/Engine.h"
#include "platform/SdkMediation.h"

namespace Selvik::Services::Monetization::Ads::Provider {

class IronSourceProvider : public IAdsProvider {
 public:
  static constexpr const char* kFullName = "Selvik.Services.Monetization.Ads.Provider.IronSourceProvider";
  static constexpr const char* kEventsObjectName = "IronSourceEvents";

  IronSourceProvider() = default;
  ~IronSourceProvider() override;

  Platform::Event<bool>& ProviderInitialized() override { return _providerInitialized; }
  ErrorEvent& InterstitialLoaded() override { return _interstitialLoaded; }
  SignalEvent& InterstitialStarted() override { return _interstitialStarted; }
  ErrorEvent& InterstitialClosed() override { return _interstitialClosed; }
  ErrorEvent& RewardedLoaded() override { return _rewardedLoaded; }
  SignalEvent& RewardedStarted() override { return _rewardedStarted; }
  ErrorEvent& RewardedClosed() override { return _rewardedClosed; }
  SignalEvent& RewardedRewarded() override { return _rewardedRewarded; }
  ErrorEvent& BannerLoaded() override { return _bannerLoaded; }
  SignalEvent& BannerShown() override { return _bannerShown; }
  ErrorEvent& BannerHidden() override { return _bannerHidden; }

  std::string Name() const override { return "IRONSOURCE"; }
  bool IsReady() const override { return false; }
  void Init(AdsManager* managerInstance) override;
  void SetUserConsent(bool consent) override;
  void LoadInterstitial() override;
  void LoadRewarded() override;
  void LoadBanner() override;
  void DisplayInterstitial() override;
  void DisplayRewarded() override;
  void DisplayBanner() override;
  void HideBanner() override;

  // Top for the settings' TOP, bottom for anything else.
  Platform::SdkBannerPosition GetBannerPosition() const;
  // The settings in use (null before a successful Init).
  const std::shared_ptr<IronSourceConfig>& Config() const { return _config; }
  // The "IronSourceEvents" object, or null.
  Platform::SceneObject* EventsObject() const { return _eventsObject.Get(); }

 private:
  // "[ISProvider] <method>", then " => <message>" when there is a message.
  void Log(const std::string& method, const std::string& message = {}) const;
  void SubscribeToSdk();
  void ForwardUserSegment();
  void SetSegment(const std::string& segment);

  Platform::Event<bool> _providerInitialized;
  ErrorEvent _interstitialLoaded;
  SignalEvent _interstitialStarted;
  ErrorEvent _interstitialClosed;
  ErrorEvent _rewardedLoaded;
  SignalEvent _rewardedStarted;
  ErrorEvent _rewardedClosed;
  SignalEvent _rewardedRewarded;
  ErrorEvent _bannerLoaded;
  SignalEvent _bannerShown;
  ErrorEvent _bannerHidden;

  std::shared_ptr<IronSourceConfig> _config;
  Platform::Handle<Platform::SceneObject> _eventsObject;
  std::vector<std::function<void()>> _sdkUnsubscribe;
};

}  // namespace Selvik::Services::Monetization::Ads::Provider
