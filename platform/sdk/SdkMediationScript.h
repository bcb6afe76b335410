// The script of the ad-mediation SDK stand-in: how each call is answered (SdkAnswer), what a
// full-screen show produces and when (SdkShowStep), and the callbacks themselves (SdkCallback,
// SdkMessage). Times are seconds of real time (the clock's RealtimeSinceStartup) after the call;
// the SDK runs on its own clock, whatever the game's time scale.
//
//   SdkMediation::ScriptInterstitialLoad(SdkAnswer::After(3));                  // ready 3 s later
//   SdkMediation::ScriptRewardedShow({SdkShowStep::Closed(1), SdkShowStep::Rewarded(2)});
//   SdkMediation::ScriptBannerLoad(SdkAnswer::Fails({509, "no fill"}));
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/SdkError.h"

namespace Platform {

// Every callback of the SDK, in the order the mediation bridge subscribes to them.
enum class SdkCallback : std::uint8_t {
  RewardedVideoAdClosed,
  RewardedVideoAdRewarded,
  RewardedVideoAdShowFailed,
  RewardedVideoAdOpened,
  RewardedVideoAdStarted,
  RewardedVideoAdEnded,
  RewardedVideoAvailabilityChanged,
  InterstitialAdReady,
  InterstitialAdLoadFailed,
  InterstitialAdShowSucceeded,
  InterstitialAdShowFailed,
  InterstitialAdClicked,
  InterstitialAdOpened,
  InterstitialAdClosed,
  BannerAdLoaded,
  BannerAdLoadFailed,
  BannerAdClicked,
  BannerAdScreenPresented,
  BannerAdScreenDismissed,
  BannerAdLeftApplication,
  SdkInitializationCompleted,
};

// "RewardedVideoAdClosed", ...
const char* SdkCallbackName(SdkCallback callback);

// One callback with its argument: the error of the failure callbacks, the availability of
// RewardedVideoAvailabilityChanged, the placement of RewardedVideoAdRewarded.
struct SdkMessage {
  SdkCallback callback = SdkCallback::SdkInitializationCompleted;
  SdkError error;
  bool available = false;
  std::string placement;
};

// How the SDK answers one start or load: at once (inside the call when it is made on the main
// thread), later, with an error (at once or later), or never.
struct SdkAnswer {
  enum class Kind : std::uint8_t { Now, Later, Error, Never };

  Kind kind = Kind::Now;
  double seconds = 0;  // Later, Error: real seconds after the call
  SdkError error;      // Error

  static SdkAnswer AtOnce() { return {}; }
  static SdkAnswer After(double seconds) { return {Kind::Later, seconds, {}}; }
  static SdkAnswer Fails(SdkError error, double seconds = 0) { return {Kind::Error, seconds, std::move(error)}; }
  static SdkAnswer NoAnswer() { return {Kind::Never, 0, {}}; }

  bool Succeeds() const { return kind == Kind::Now || kind == Kind::Later; }
  double Delay() const { return kind == Kind::Now ? 0 : seconds; }
};

// One callback of a show, `at` seconds after the show call. Steps may come in any order and
// any number: two rewards, no close, a reward after the close. Steps of equal time come in the
// order given; those at 0 come inside the show call (on the main thread). The kinds are read as
// the rewarded or the interstitial callback by the show they are given to (Started is the
// interstitial's "show succeeded"); Rewarded and Ended exist for rewarded videos only, Clicked
// for interstitials only, and are skipped by the other kind.
struct SdkShowStep {
  enum class Kind : std::uint8_t { Opened, Started, Rewarded, Ended, Clicked, Closed, ShowFailed };

  Kind kind = Kind::Closed;
  double at = 0;
  SdkError error;         // ShowFailed
  std::string placement;  // Rewarded

  static SdkShowStep Opened(double at = 0) { return {Kind::Opened, at, {}, {}}; }
  static SdkShowStep Started(double at = 0) { return {Kind::Started, at, {}, {}}; }
  static SdkShowStep Rewarded(double at = 0, std::string placement = "DefaultRewardedVideo") {
    return {Kind::Rewarded, at, {}, std::move(placement)};
  }
  static SdkShowStep Ended(double at = 0) { return {Kind::Ended, at, {}, {}}; }
  static SdkShowStep Clicked(double at = 0) { return {Kind::Clicked, at, {}, {}}; }
  static SdkShowStep Closed(double at = 0) { return {Kind::Closed, at, {}, {}}; }
  static SdkShowStep ShowFailed(SdkError error, double at = 0) { return {Kind::ShowFailed, at, std::move(error), {}}; }
};

using SdkShowScript = std::vector<SdkShowStep>;

}  // namespace Platform
