/*
 * Sits between the ads manager and the mediation SDK: requests go out as SDK calls, and answers
 * come back through the SDK's static events, whose handlers raise this provider's own events. Init
 * checks the settings before it subscribes to anything, and _eventsObject then marks the SDK as
 * started. Loads and closes have one event for both outcomes, with an empty error for success.
 * Each subscription leaves an undo entry in _sdkUnsubscribe, which the destructor runs.
 */
#include "ads/mediation/IronSourceProvider.h"

#include "ads/manager/AdsConfigProvider.h"
#include "ads/manager/AdsManager.h"
#include "ads/mediation/IronSourceBehaviour.h"
#include "core/logging/ShellLog.h"
#include "platform/TypeRegistry.h"
#include "services/abtesting/ABTesting.h"

namespace Selvik::Services::Monetization::Ads::Provider {

using Platform::SdkError;
using Platform::SdkMediation;
using Platform::SdkMediationEvents;
using Selvik::Shell::LogSource;
using Selvik::Shell::ShellLog;

IronSourceProvider::~IronSourceProvider() {
  // The handlers capture this object while the SDK's events are static and outlive it, so each one
  // has to be removed here.
  for (auto& unsubscribe : _sdkUnsubscribe) unsubscribe();
  // The object was kept across scene loads, so a scene change doesn't remove it; the handle is
  // tested because Init may never have got as far as creating it.
  if (_eventsObject) Platform::Destroy(_eventsObject.Get());
}

void IronSourceProvider::Log(const std::string& method, const std::string& message) const {
  std::string line = "[ISProvider] " + method;
  if (!message.empty()) line += " => " + message;
  ShellLog::Log(LogSource::Ads, line);
}

void IronSourceProvider::Init(AdsManager* managerInstance) {
  SetupConfigurations(managerInstance);
  // Every way out of Init raises the event, so a listener gets false here rather than no answer.
  if (!SpecificConfiguration) {
    _providerInitialized.Invoke(false);
    return;
  }
  _config = std::dynamic_pointer_cast<IronSourceConfig>(SpecificConfiguration);
  // The cast gives null when the settings are of another type, so that case and a missing Android
  // key end in the same failure answer.
  if (!_config || _config->AndroidAppKey().empty()) {
    _providerInitialized.Invoke(false);
    return;
  }
  // Started once: a second Init repeats only its answer.
  if (!_eventsObject) {
    Platform::SceneObject* events = Platform::SceneObject::Create(kEventsObjectName);
    events->AddComponent<SdkMediationEvents>();
    events->AddComponent<IronSourceBehaviour>();
    Platform::KeepAcrossLoads(events);
    // From here on a repeated Init skips this block, which would otherwise bind each handler twice
    // and raise every provider event twice.
    _eventsObject = events;
    // Subscribing and handing over the segment come before init, so a callback raised during the
    // SDK's start already finds its handler.
    SubscribeToSdk();
    ForwardUserSegment();
    SdkMediation::init(_config->AndroidAppKey());
    SdkMediation::shouldTrackNetworkState(true);
    if (_config->LogIntegrationValidator()) {
      SdkMediation::validateIntegration();
      SdkMediation::setAdaptersDebug(true);
    }
  }
  Log("Init", "Initialized correctly");
  // Raised inside Init itself, so a listener must be added before Init is called to hear this
  // answer.
  _providerInitialized.Invoke(true);
}

void IronSourceProvider::SubscribeToSdk() {
  // Adds a handler and records how to remove it. The event is captured by reference, which holds
  // because the events passed in are static members; the token picks out this bridge's handler
  // among others on the same event.
  auto bind = [this](auto& event, auto handler) {
    const Platform::EventToken token = event.Add(std::move(handler));
    _sdkUnsubscribe.push_back([&event, token] { event.Remove(token); });
  };
  bind(SdkMediationEvents::RewardedVideoAdClosed, [this] {
    Log("On RewardedVideo Closed");
    _rewardedClosed.Invoke({});
  });
  // The reward only raises its own event; it doesn't stand for a close, which the closed callback
  // reports. The SDK's text argument is not used.
  bind(SdkMediationEvents::RewardedVideoAdRewarded, [this](const std::string&) {
    Log("On RewardedVideo Rewarded");
    _rewardedRewarded.Invoke();
  });
  // A video that fails to show is reported through the close event with the error's text, so a
  // caller waiting for the close is released without having to watch another event.
  bind(SdkMediationEvents::RewardedVideoAdShowFailed, [this](const SdkError& error) {
    Log("On RewardedVideo display Failed", error.ToString());
    _rewardedClosed.Invoke(error.ToString());
  });
  bind(SdkMediationEvents::RewardedVideoAdOpened, [] {});
  bind(SdkMediationEvents::RewardedVideoAdStarted, [this] {
    Log("On RewardedVideo display starting");
    _rewardedStarted.Invoke();
  });
  bind(SdkMediationEvents::RewardedVideoAdEnded, [this] { Log("On RewardedVideo ended"); });
  // One callback covers both answers: available true raises the load event with an empty error,
  // false raises it with "NO REWARDED FETCHED". It can fire without a LoadRewarded call, so
  // listeners must accept unrequested answers.
  bind(SdkMediationEvents::RewardedVideoAvailabilityChanged, [this](bool available) {
    Log("On RewardedVideo Loaded", std::string("success: ") + (available ? "True" : "False"));
    _rewardedLoaded.Invoke(available ? std::string() : std::string("NO REWARDED FETCHED"));
  });
  bind(SdkMediationEvents::InterstitialAdReady, [this] {
    Log("On Interstitial Loaded", "success: true");
    _interstitialLoaded.Invoke({});
  });
  bind(SdkMediationEvents::InterstitialAdLoadFailed, [this](const SdkError& error) {
    Log("On Interstitial Loaded Failed", error.ToString());
    _interstitialLoaded.Invoke(error.ToString());
  });
  bind(SdkMediationEvents::InterstitialAdShowSucceeded, [this] {
    Log("On Interstitial Ad Shown");
    _interstitialStarted.Invoke();
  });
  // As with rewarded videos, a failed show arrives as a close with an error; the started event is
  // raised only by the succeeded callback.
  bind(SdkMediationEvents::InterstitialAdShowFailed, [this](const SdkError& error) {
    Log("On Interstitial Ad Shown Failed", error.ToString());
    _interstitialClosed.Invoke(error.ToString());
  });
  bind(SdkMediationEvents::InterstitialAdClicked, [] {});
  bind(SdkMediationEvents::InterstitialAdOpened, [] {});
  bind(SdkMediationEvents::InterstitialAdClosed, [this] {
    Log("On Interstitial Ad Closed");
    _interstitialClosed.Invoke({});
  });
  bind(SdkMediationEvents::BannerAdLoaded, [this] {
    Log("On Banner Ad Loaded", "success: true");
    _bannerLoaded.Invoke({});
  });
  bind(SdkMediationEvents::BannerAdLoadFailed, [this](const SdkError& error) {
    Log("On Banner Ad Loaded Failed", error.ToString());
    _bannerLoaded.Invoke(error.ToString());
  });
  bind(SdkMediationEvents::BannerAdClicked, [] {});
  bind(SdkMediationEvents::BannerAdScreenPresented, [this] { _bannerShown.Invoke(); });
  bind(SdkMediationEvents::BannerAdScreenDismissed, [this] {
    Log("On Banner Ad Dismissed");
    _bannerHidden.Invoke({});
  });
  bind(SdkMediationEvents::BannerAdLeftApplication, [] {});
}

// The A/B tests' segment: the one set before the start goes to the SDK before it starts (as the
// consent does), every later one at once.
void IronSourceProvider::ForwardUserSegment() {
  using Selvik::ZTK::ABTesting::ABTesting;
  // The listener is added before the current segment is read. Its token is captured by value, so
  // the undo entry stays usable after this method returns.
  const Platform::EventToken token =
      ABTesting::OnUserSegment.Add([this](const std::string& segment) { SetSegment(segment); });
  _sdkUnsubscribe.push_back([token] { ABTesting::OnUserSegment.Remove(token); });
  // An empty segment counts as none set, and nothing is sent for it.
  if (const std::string& current = ABTesting::CurrentUserSegment(); !current.empty()) SetSegment(current);
}

void IronSourceProvider::SetSegment(const std::string& segment) {
  Log("SetSegment", segment);
  SdkMediation::setSegment(segment);
}

void IronSourceProvider::SetUserConsent(bool consent) {
  Log("SetUserConsent", std::string("consent ") + (consent ? "True" : "False"));
  SdkMediation::setConsent(consent);
}

void IronSourceProvider::LoadInterstitial() {
  Log("Load Interstitial", "Start loading Interstitial");
  SdkMediation::loadInterstitial();
}

// The SDK loads rewarded videos by itself; an available one answers the load at once, otherwise
// the next availability callback does.
void IronSourceProvider::LoadRewarded() {
  Log("Load RewardedVideo", "Not Available");
  // When no video is available nothing is raised here; the answer then comes from
  // RewardedVideoAvailabilityChanged.
  if (SdkMediation::isRewardedVideoAvailable()) _rewardedLoaded.Invoke({});
}

void IronSourceProvider::LoadBanner() {
  Log("Load Banner", "Start loading Banner");
  // The position is read at each load, so a changed setting takes effect with the next banner
  // load, not on DisplayBanner.
  SdkMediation::loadBanner(Platform::SdkBannerSize::BANNER, GetBannerPosition());
}

void IronSourceProvider::DisplayInterstitial() {
  Log("Display Interstitial", "Start displaying Interstitial");
  SdkMediation::showInterstitial();
}

void IronSourceProvider::DisplayRewarded() {
  Log("Display RewardedVideo", "Start displaying RewardedVideo");
  SdkMediation::showRewardedVideo();
}

void IronSourceProvider::DisplayBanner() {
  Log("Display Banner", "Start displaying Banner");
  SdkMediation::displayBanner();
}

void IronSourceProvider::HideBanner() {
  Log("Hide Banner", "Start hiding Banner");
  SdkMediation::hideBanner();
}

Platform::SdkBannerPosition IronSourceProvider::GetBannerPosition() const {
  // GenericConfiguration may be null, for example before Init; the banner then goes to the bottom.
  const bool top = GenericConfiguration && GenericConfiguration->BannerPosition() == Ads::BannerPosition::TOP;
  return top ? Platform::SdkBannerPosition::TOP : Platform::SdkBannerPosition::BOTTOM;
}

PLATFORM_REGISTER_TYPE(IronSourceProvider, IronSourceProvider::kFullName).Base(IAdsProvider::kFullName);

}  // namespace Selvik::Services::Monetization::Ads::Provider
