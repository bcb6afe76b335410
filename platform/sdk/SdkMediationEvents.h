// SdkMediationEvents: the ad-mediation SDK's event component, the receiver of its callbacks. The
// SDK hands each callback to it as an engine message; the component raises the matching static
// event on the main thread. Without a live receiver the SDK's callbacks are dropped (logged).
//
//   auto* events = Platform::SceneObject::Create("MediationEvents")->AddComponent<Platform::SdkMediationEvents>();
//   auto token = Platform::SdkMediationEvents::InterstitialAdReady.Add([] { ... });
//   Platform::SdkMediationEvents::InterstitialAdReady.Remove(token);
//
// The first receiver created while none lives is the one the SDK talks to (when it is destroyed,
// another live one takes over); its Update delivers
// the callbacks whose time has come (and those handed over from other threads). The events are
// static, as the SDK's are: subscribers remove their handlers themselves.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/sdk/SdkMediationScript.h"

namespace Platform {

class SdkMediationEvents : public Component {
 public:
  static Event<> RewardedVideoAdClosed;
  static Event<const std::string&> RewardedVideoAdRewarded;  // the placement's name
  static Event<const SdkError&> RewardedVideoAdShowFailed;
  static Event<> RewardedVideoAdOpened;
  static Event<> RewardedVideoAdStarted;
  static Event<> RewardedVideoAdEnded;
  static Event<bool> RewardedVideoAvailabilityChanged;
  static Event<> InterstitialAdReady;
  static Event<const SdkError&> InterstitialAdLoadFailed;
  static Event<> InterstitialAdShowSucceeded;
  static Event<const SdkError&> InterstitialAdShowFailed;
  static Event<> InterstitialAdClicked;
  static Event<> InterstitialAdOpened;
  static Event<> InterstitialAdClosed;
  static Event<> BannerAdLoaded;
  static Event<const SdkError&> BannerAdLoadFailed;
  static Event<> BannerAdClicked;
  static Event<> BannerAdScreenPresented;
  static Event<> BannerAdScreenDismissed;
  static Event<> BannerAdLeftApplication;
  static Event<> SdkInitializationCompleted;

  // The receiver the SDK talks to, or null.
  static SdkMediationEvents* Receiver();

  // Raises the event of the message's callback with its argument (main thread).
  static void Raise(const SdkMessage& message);

#ifdef PARVENZA_TEST_HOOKS
  // Tests: removes every handler of every event and forgets the receiver.
  static void ClearAllForTests();
#endif

  void OnCreate() override;
  void Update() override;
};

}  // namespace Platform
