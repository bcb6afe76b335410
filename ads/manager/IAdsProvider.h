// IAdsProvider: the contract of a mediation provider, which the ad-type mechanisms and the ads
// manager drive and the mediation bridge implements. What they rely on:
// - each load is answered by the matching loaded event, with an empty error on success and an
//   error text on failure, later or before the load operation returns;
// - an interstitial or rewarded show is answered by its started event, then its closed event,
//   which carries an error text when the show failed;
// - a rewarded ad's reward is told by RewardedRewarded, before or after its close;
// - BannerHidden with an empty error: the SDK hid the banner; BannerShown: it showed it;
// - Init calls SetupConfigurations and raises ProviderInitialized with the start result;
// - every event is raised on the main thread.
//
//   class ExampleProvider : public IAdsProvider { ... };   // registered with this base
//   PLATFORM_REGISTER_TYPE(ExampleProvider, "Selvik.Example.ExampleProvider").Base(IAdsProvider::kFullName);
//   provider->RewardedLoaded().Add([](const std::string& error) { ... });
//
// The events are the provider's own lists: subscribers remove their handlers with the token Add
// gave them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ads/manager/AD_TYPE.h"
#include "ads/manager/AdsConfigProvider.h"
#include "ads/manager/AdsConfigTemplate.h"
#include "platform/Event.h"
#include "platform/Reflectable.h"

namespace Selvik::Services::Monetization::AdType {
class AdTypeMechanism;
}

namespace Selvik::Services::Monetization::Ads {

class AdsManager;

class IAdsProvider : public Platform::Reflectable {
 public:
  static constexpr const char* kFullName = "Selvik.Services.Monetization.Ads.IAdsProvider";

  using ErrorEvent = Platform::Event<const std::string&>;
  using SignalEvent = Platform::Event<>;

  ~IAdsProvider() override = default;

  virtual Platform::Event<bool>& ProviderInitialized() = 0;
  virtual ErrorEvent& InterstitialLoaded() = 0;
  virtual SignalEvent& InterstitialStarted() = 0;
  virtual ErrorEvent& InterstitialClosed() = 0;
  virtual ErrorEvent& RewardedLoaded() = 0;
  virtual SignalEvent& RewardedStarted() = 0;
  virtual ErrorEvent& RewardedClosed() = 0;
  virtual SignalEvent& RewardedRewarded() = 0;
  virtual ErrorEvent& BannerLoaded() = 0;
  virtual SignalEvent& BannerShown() = 0;
  virtual ErrorEvent& BannerHidden() = 0;

  // Matched, ignoring case, against the mediation settings' name.
  virtual std::string Name() const = 0;
  // Not consulted by the ads package.
  virtual bool IsReady() const = 0;
  // Starts the mediation SDK for the manager.
  virtual void Init(AdsManager* managerInstance) = 0;
  virtual void SetUserConsent(bool consent) = 0;
  virtual void LoadInterstitial() = 0;
  virtual void LoadRewarded() = 0;
  virtual void LoadBanner() = 0;
  virtual void DisplayInterstitial() = 0;
  virtual void DisplayRewarded() = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;

  // Adds the mechanism under its type unless that type is registered already (the first wins).
  void RegisterMechanism(AdType::AdTypeMechanism* mechanism);
  // Forgets the mechanism (it is going away).
  void UnregisterMechanism(const AdType::AdTypeMechanism* mechanism);
  // GenericConfiguration = the manager's settings; SpecificConfiguration = their mediation
  // settings when these are named like this provider (ignoring case), else null with the warning
  // "Couldn't retrieve configuration for <Name>" (not for the engine editor's provider).
  void SetupConfigurations(AdsManager* managerInstance);

  std::shared_ptr<AdsConfigProvider> GenericConfiguration;
  std::shared_ptr<AdsConfigTemplate> SpecificConfiguration;

 protected:
  // The provider standing in for the others inside the engine's editor: no configuration warning.
  virtual bool IsEditorProvider() const { return false; }

 private:
  std::optional<std::map<AD_TYPE, AdType::AdTypeMechanism*>> _mechanisms;
};

}  // namespace Selvik::Services::Monetization::Ads
