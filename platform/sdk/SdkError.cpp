/*
 * Turns the SDK's errors and enum values into the text used in logs and recorded calls. The names
 * come back as string literals, so callers may keep the pointers and must not free them. The
 * functions hold no state and can be called in any order from any thread.
 */
#include "platform/sdk/SdkError.h"

#include <fmt/format.h>

#include "platform/sdk/SdkBanner.h"
#include "platform/sdk/SdkMediationScript.h"

namespace Platform {

std::string SdkError::ToString() const { return fmt::format("{} : {}", code, description); }

const char* SdkBannerSizeName(SdkBannerSize size) {
  // No default case, so a compiler that checks enum switches can point out a newly added size that
  // has no name here.
  switch (size) {
    case SdkBannerSize::BANNER: return "BANNER";
    case SdkBannerSize::LARGE: return "LARGE";
    case SdkBannerSize::RECTANGLE: return "RECTANGLE";
    case SdkBannerSize::SMART: return "SMART";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "BANNER";
}

const char* SdkBannerPositionName(SdkBannerPosition position) {
  // A two-way choice: a position added to the enum would read "BOTTOM" until it gets a case of its
  // own.
  return position == SdkBannerPosition::TOP ? "TOP" : "BOTTOM";
}

const char* SdkCallbackName(SdkCallback callback) {
  switch (callback) {
    case SdkCallback::RewardedVideoAdClosed: return "RewardedVideoAdClosed";
    case SdkCallback::RewardedVideoAdRewarded: return "RewardedVideoAdRewarded";
    case SdkCallback::RewardedVideoAdShowFailed: return "RewardedVideoAdShowFailed";
    case SdkCallback::RewardedVideoAdOpened: return "RewardedVideoAdOpened";
    case SdkCallback::RewardedVideoAdStarted: return "RewardedVideoAdStarted";
    case SdkCallback::RewardedVideoAdEnded: return "RewardedVideoAdEnded";
    case SdkCallback::RewardedVideoAvailabilityChanged: return "RewardedVideoAvailabilityChanged";
    case SdkCallback::InterstitialAdReady: return "InterstitialAdReady";
    case SdkCallback::InterstitialAdLoadFailed: return "InterstitialAdLoadFailed";
    case SdkCallback::InterstitialAdShowSucceeded: return "InterstitialAdShowSucceeded";
    case SdkCallback::InterstitialAdShowFailed: return "InterstitialAdShowFailed";
    case SdkCallback::InterstitialAdClicked: return "InterstitialAdClicked";
    case SdkCallback::InterstitialAdOpened: return "InterstitialAdOpened";
    case SdkCallback::InterstitialAdClosed: return "InterstitialAdClosed";
    case SdkCallback::BannerAdLoaded: return "BannerAdLoaded";
    case SdkCallback::BannerAdLoadFailed: return "BannerAdLoadFailed";
    case SdkCallback::BannerAdClicked: return "BannerAdClicked";
    case SdkCallback::BannerAdScreenPresented: return "BannerAdScreenPresented";
    case SdkCallback::BannerAdScreenDismissed: return "BannerAdScreenDismissed";
    case SdkCallback::BannerAdLeftApplication: return "BannerAdLeftApplication";
    case SdkCallback::SdkInitializationCompleted: return "SdkInitializationCompleted";
  }
  // Keeps the result non-null for a value outside the enum, so it can go straight into a format
  // call.
  return "Unknown";
}

}  // namespace Platform
