// AdTypeMechanism: the load/display state machine of one ad type, between the ads manager and
// the mediation provider. It loads through the provider with a 30-second real-time watch and a
// back-off of retries (0.5, 1, 2, 4, 8 s of scaled time, at most six requests per cycle), shows
// the ad when asked (behind the loading screen, with 2 s of real-time grace, when it is not
// ready yet), turns the provider's callbacks into promise results, preloads the next ad after
// each display and reports every step through AdsEvents.
//
//   auto rewarded = std::make_shared<RewardedTypeMechanism>(provider);
//   rewarded->LoadAd();                                         // true once an ad is loaded
//   rewarded->DisplayAd("revive", true).Then([](bool shownAndClosed) { ... });
//
// A display on screen holds later requests (they get its promise) until its close comes, or
// for SHOW_WATCH_TIME at most: a close the provider never sends would otherwise hold the type
// for the rest of the run. Past that, the next request answers the old display false and goes
// ahead; a close that still comes is heard like any other.
//
// A load cycle answers its promise with its first answer. A request that gets no answer within
// the watch counts as a failed load: the cycle's promise answers false, the back-off retries, and
// a new cycle may start; its answer, should it still come, is heard like any other. A cycle
// started while a retry's request is still out waits for that answer instead of asking again,
// so there is never more than one load request outstanding.
//
// Continuations of the promises run synchronously when they are answered (Promise.h): a
// handler's bookkeeping is done before it answers a promise, so a continuation that starts the
// next display or load finds the mechanism in order. Subclasses call ChoosePointer in their
// constructors (a base constructor cannot reach an override). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/manager/AD_TYPE.h"
#include "ads/manager/IAdsProvider.h"
#include "core/runtime/Sequence.h"
#include "core/tools/ExponentialBackOff.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/Promise.h"

namespace Selvik::Services::Monetization::AdType {

using Ads::AD_TYPE;
using Ads::IAdsProvider;

class AdTypeMechanism {
 public:
  // Seconds of real time a load request waits for its answer.
  static constexpr float TIMEOUT_TIME = 30.0f;
  // Seconds of real time a display behind the loading screen waits for an ad.
  static constexpr float LOADING_SCREEN_GRACE_TIME = 2.0f;
  // Seconds of real time an ad on screen holds later display requests without its close.
  static constexpr float SHOW_WATCH_TIME = 60.0f;
  // The back-off: first delay (scaled seconds), multiplier, requests per cycle.
  static constexpr float BACKOFF_INITIAL_DELAY = 0.5f;
  static constexpr float BACKOFF_MULTIPLIER = 2.0f;
  static constexpr int BACKOFF_MAX_REPETITIONS = 6;

  using LoadingDelegate = std::function<void()>;
  using DisplayDelegate = std::function<void()>;
  using CloseDelegate = std::function<void()>;

  virtual ~AdTypeMechanism();
  AdTypeMechanism(const AdTypeMechanism&) = delete;
  AdTypeMechanism& operator=(const AdTypeMechanism&) = delete;

  // Raised first on every load answer, close answer and shown answer of the type.
  Platform::Event<const std::string&> Loaded;
  Platform::Event<const std::string&> Closed;
  Platform::Event<> Shown;
  // Raised when the provider is about to be asked to show the ad (it may answer inside the call).
  Platform::Event<> Presenting;

  bool IsAdReady() const { return _isAdReady; }
  AD_TYPE Type() const { return _selfType; }
  // A display is under way (its promise not answered yet).
  bool IsDisplaying() const { return _displayAd && _displayAd->IsPending(); }
  // A display on screen for SHOW_WATCH_TIME without its close is answered false and let go, so
  // the next request is one of its own. DisplayAd does this first; its caller may do it earlier.
  void ReleaseStaleDisplay();
  // A load cycle waits for its first answer.
  bool IsLoading() const { return _loadingAd && _loadingAd->IsPending(); }

  // Creates the back-off; subclasses also bind the provider's operations and events.
  virtual void ChoosePointer();
  // True when an ad became loaded, false when the cycle's first answer was a failure.
  virtual Platform::Promise<bool> LoadAd();
  // True when the ad was shown and closed without error; false on no fill, a failed show or a
  // display cancelled by CloseAd.
  virtual Platform::Promise<bool> DisplayAd(const std::string& location, bool loadingScreen);
  virtual void StartDisplayAd();
  // Preloads the next ad; gives the result back.
  virtual bool AfterDisplayAd(bool result);
  // Answers a pending display false, then runs the type's close operation.
  virtual void CloseAd();
  virtual void OnAdLoaded(const std::string& error);
  virtual void OnAdShown();
  virtual void OnAdClosed(const std::string& error);

  void ShowLoadingScreen();
  void DestroyLoadingScreen();

 protected:
  AdTypeMechanism(AD_TYPE type, std::shared_ptr<IAdsProvider> provider);

  // Subscribes OnAdLoaded, OnAdClosed and OnAdShown to the provider's events of the type, in
  // that order; they are removed again when the mechanism goes.
  void SubscribeToProvider(IAdsProvider::ErrorEvent& loaded, IAdsProvider::ErrorEvent& closed,
                           IAdsProvider::SignalEvent& shown);
  // Reports the outcome of a close of the display at `location`: a failed display on an error.
  // Interstitial and banner also report the successful display.
  virtual void ReportClose(const std::string& error, const std::string& location);
  // The display promise continued by AfterDisplayAd.
  Platform::Promise<bool> AfterDisplay(const Platform::Promise<bool>& display);
  // Asks the provider for an ad and arms the watch for its answer.
  void RequestLoad();
  void StopWatch();
  void OnLoadTimeout(std::uint64_t watch);
  void StopGrace();
  void GraceEnd(const Platform::Promise<bool>& display, const std::string& location);
  // Lambdas handed to promises, sequences and the back-off hold this weakly.
  std::weak_ptr<bool> Alive() const { return _alive; }

  bool _isAdReady = false;
  std::optional<Platform::Promise<bool>> _displayAd;
  std::optional<Platform::Promise<bool>> _loadingAd;
  Platform::Handle<Platform::SceneObject> _loadingScreenInstance;
  AD_TYPE _selfType;
  std::shared_ptr<IAdsProvider> _providerInstance;
  LoadingDelegate _loadingPointer;
  DisplayDelegate _displayPointer;
  CloseDelegate _closePointer;
  std::string _oldLocation;
  float _startLoadTime = 0;
  std::shared_ptr<Selvik::Shell::Sequence> _timeoutSequence;
  std::unique_ptr<Selvik::Tools::Class::ExponentialBackOff> _loadingBackOff;
  bool _isInBackoff = false;

 private:
  // The grace of the display behind the loading screen.
  std::shared_ptr<Selvik::Shell::Sequence> _graceSequence;
  // A load request awaits its answer.
  bool _loadOutstanding = false;
  // Real time at which the current display was handed to the provider; -1 before that.
  double _presentedAt = -1;
  // Names the armed watch; a watch whose number is no longer current does nothing.
  std::uint64_t _watch = 0;
  bool _watchArmed = false;
  std::vector<std::function<void()>> _unsubscribe;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Selvik::Services::Monetization::AdType
