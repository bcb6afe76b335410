// SdkMediation: the ad-mediation SDK's agent, as the program calls it: start with an app key,
// consent, load and show interstitials, show rewarded videos (which the SDK loads by itself),
// load, show and hide the banner, user segment, application pause. The SDK is not on this
// machine: this is its stand-in. It answers every call as its script says, delivers every
// callback on the main thread through its event component (platform/sdk/SdkMediationEvents.h),
// and records every call with its time.
//
//   Platform::SdkMediation::ScriptInterstitialLoad(Platform::SdkAnswer::After(2));   // tests, desktop
//   Platform::SdkMediation::init(appKey); Platform::SdkMediation::loadInterstitial();
//   Step(2); EXPECT_TRUE(Platform::SdkMediation::IsInterstitialLoaded());           // InterstitialAdReady raised
//
// What the stand-in does (the real SDK's inner working is outside the system; this is one that
// gives the callbacks the bridge expects):
// - Start: init answers as the start script says (default: at once). Until the start has
//   succeeded, loads wait and are made when it does; shows fail at once (kNotInitialised). A
//   start that fails or never answers leaves the SDK unstarted. A second init is recorded only.
//   A successful start raises SdkInitializationCompleted and begins loading a rewarded video.
// - Answers: each load consumes the next entry of its kind's script (the default answer when the
//   script is empty, at once by default). An answer at once comes inside the call when the call
//   is made on the main thread; any other answer, and every answer to a call from another
//   thread, comes from the receiver's Update once its time has come.
// - Interstitials: a successful load answers InterstitialAdReady and holds one ad; a failed one
//   answers InterstitialAdLoadFailed. showInterstitial without an ad, or while an ad screen is
//   open, fails at once (InterstitialAdShowFailed: kNoFill, kAlreadyShowing); otherwise it uses the
//   ad and plays the next show script (default: opened, shown, closed, all at once).
// - Rewarded videos: the SDK loads them by itself (after the start, after each show, and
//   `RewardedRetrySeconds` after a failed load), each load consuming the next rewarded load
//   answer; every outcome is told by RewardedVideoAvailabilityChanged, never inside a call (an
//   answer at once comes at the receiver's next Update). isRewardedVideoAvailable
//   reads the availability. showRewardedVideo without a video, or over an open ad screen, fails
//   at once (RewardedVideoAdShowFailed); otherwise it uses the video and plays the next show
//   script (default: opened, started, ended, rewarded, closed, all at once).
// - An ad screen is open from a successful show until its Closed or ShowFailed step; a script
//   without either leaves it open until one is emitted (Emit: a simulated ad's close button).
// - A simulated ad screen (the desktop window installs one with SetAdScreenPresenter): a show
//   made on the main thread whose script closes and does not fail plays its Opened and Started
//   steps as scripted, then hands the screen to the presenter and holds every other step
//   (ended, rewarded, clicked, closed) until CloseAdScreen, the screen's close button, which
//   plays them at once in the script's order. Without a presenter (headless, tests) shows play
//   as scripted.
// - Banner: a successful loadBanner places a banner at the given position, on screen unless the
//   program has hidden it: hideBanner and displayBanner switch it off and on, before or after
//   it is loaded. Visibility changes are recorded with their time. The banner screen callbacks
//   (presented, dismissed, clicked, left application) come only from Emit.
//
// Every operation is safe from any thread; callbacks are delivered on the main thread only.
// Calls are recorded with the real time and frame at which they were made. Names follow the
// SDK's agent; its callbacks are the events of SdkMediationEvents.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/SdkBanner.h"
#include "platform/sdk/SdkError.h"
#include "platform/sdk/SdkMediationEvents.h"
#include "platform/sdk/SdkMediationScript.h"

namespace Platform {

// One call made to the SDK: its operation's name, its arguments as text (", " between them),
// and when it was made.
struct SdkMediationCall {
  std::string operation;
  std::string arguments;
  double realTime = 0;
  std::int64_t frame = 0;
};

// One callback handed to the receiver (or dropped for want of one).
struct SdkMediationDelivery {
  SdkMessage message;
  double realTime = 0;
  bool dropped = false;
};

// A change of the banner's visibility on screen.
struct SdkBannerVisibility {
  bool visible = false;
  double realTime = 0;
};

enum class SdkAdScreen : std::uint8_t { Interstitial, RewardedVideo };

class SdkMediation {
 public:
  SdkMediation() = delete;

  // ---- The SDK's operations ------------------------------------------------------------------
  static void init(std::string_view appKey);
  static void shouldTrackNetworkState(bool track);
  static void validateIntegration();
  static void setAdaptersDebug(bool enabled);
  static void setConsent(bool consent);
  static void setSegment(std::string_view segmentName);
  static void loadInterstitial();
  static void showInterstitial();
  static bool isRewardedVideoAvailable();
  static void showRewardedVideo();
  static void loadBanner(SdkBannerSize size, SdkBannerPosition position);
  static void displayBanner();
  static void hideBanner();
  static void onApplicationPause(bool paused);

  // ---- Script (tests and the desktop build) -----------------------------------------------------
  // Each Script* call appends one answer (or show script) for the next call of that kind.
  static void ScriptStart(SdkAnswer answer);
  static void ScriptInterstitialLoad(SdkAnswer answer);
  static void ScriptRewardedLoad(SdkAnswer answer);
  static void ScriptBannerLoad(SdkAnswer answer);
  static void ScriptInterstitialShow(SdkShowScript script);
  static void ScriptRewardedShow(SdkShowScript script);
  // The answers used when a kind's script is empty.
  static void SetDefaultStart(SdkAnswer answer);
  static void SetDefaultLoad(SdkAnswer answer);
  static void SetDefaultInterstitialShow(SdkShowScript script);
  static void SetDefaultRewardedShow(SdkShowScript script);
  // Seconds after a failed rewarded load before the SDK tries again; negative: never (default 5).
  static void SetRewardedRetrySeconds(double seconds);
  // Delivers a callback now (main thread) or at the receiver's next Update (another thread), with
  // the state change it stands for (a Closed ends the open ad screen, ...). A simulated ad screen
  // calls it when the player presses close; tests call it for callbacks no script makes.
  static void Emit(SdkMessage message);

  // ---- The simulated ad screen -------------------------------------------------------------------
  // Shows the screen of a show (see above); nullptr: none (shows play as scripted).
  using AdScreenPresenter = std::function<void(SdkAdScreen screen)>;
  static void SetAdScreenPresenter(AdScreenPresenter presenter);
  // Whether a presented show waits for its close.
  static bool IsAdScreenHeld();
  // Plays the held steps of the presented show now, in order; nothing when none is held.
  static void CloseAdScreen();

  // ---- State -----------------------------------------------------------------------------------
  static bool IsStarted();
  static bool IsInterstitialLoaded();
  static bool IsBannerLoaded();
  static bool IsBannerVisible();
  static SdkBannerPosition BannerPosition();
  static std::optional<SdkAdScreen> OpenAdScreen();
  // The consent last passed (nullopt: never set), the segment last set, the pause state.
  static std::optional<bool> Consent();
  static std::string Segment();
  static bool IsPaused();

  // ---- Records ---------------------------------------------------------------------------------
  static std::vector<SdkMediationCall> Calls();
  // The calls of one operation, in order.
  static std::vector<SdkMediationCall> CallsOf(std::string_view operation);
  static int CallCount(std::string_view operation);
  static std::vector<SdkMediationDelivery> Deliveries();
  static std::vector<SdkBannerVisibility> BannerVisibilityChanges();
  static void ClearRecords();

  // The receiver's Update: delivers every answer whose time has come, in time order.
  static void DeliverDue();

#ifdef PARVENZA_TEST_HOOKS
  // Tests: back to a fresh SDK (unstarted, default scripts, no records, no pending answers), and
  // every handler of SdkMediationEvents removed.
  static void ResetForTests();
#endif
};

}  // namespace Platform
