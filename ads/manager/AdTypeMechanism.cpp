#include "ads/manager/AdTypeMechanism.h"

#include <fmt/format.h>

#include "ads/manager/AdsConfigProvider.h"
#include "ads/manager/AdsEvents.h"
#include "core/runtime/GameTimer.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace Selvik::Services::Monetization::AdType {

using ExternalServices::Ads::AdsEvents;
using Platform::Promise;
using Selvik::Shell::GameTimer;
using Selvik::Shell::Sequence;

namespace {

// The error of a load that got no answer within the watch.
constexpr const char* kTimeoutError = "TIMEOUT";

Platform::SceneObject* LoadingScreenTemplate() {
  return Ads::AdsConfigProvider::Instance()->LoadingScreenTemplate();
}

void StopSequence(const std::shared_ptr<Sequence>& sequence) {
  if (sequence && sequence->IsRunning()) sequence->StopNow();
}

}  // namespace

AdTypeMechanism::AdTypeMechanism(AD_TYPE type, std::shared_ptr<IAdsProvider> provider)
    : _selfType(type), _providerInstance(std::move(provider)) {
  if (_providerInstance) _providerInstance->RegisterMechanism(this);
}

AdTypeMechanism::~AdTypeMechanism() {
  _alive.reset();
  for (auto& unsubscribe : _unsubscribe) unsubscribe();
  if (_providerInstance) _providerInstance->UnregisterMechanism(this);
  StopWatch();
  StopGrace();
  _loadingBackOff.reset();  // cancels a pending retry
  if (_loadingScreenInstance) Platform::Destroy(_loadingScreenInstance.Get());
  // Whoever waits for a display or a load of a mechanism that is gone hears false (a banner
  // asked for during its load waits on the load).
  if (IsDisplaying()) {
    Promise<bool> display = *_displayAd;
    display.Resolve(false);
  }
  if (IsLoading()) {
    Promise<bool> cycle = *_loadingAd;
    cycle.Resolve(false);
  }
}

void AdTypeMechanism::ChoosePointer() {
  _loadingBackOff = std::make_unique<Selvik::Tools::Class::ExponentialBackOff>(
      [alive = Alive(), this](int index) {
        if (!alive.lock()) return;
        AdsEvents::RetryLoadAd(_selfType, index);
        _isInBackoff = true;
        RequestLoad();
      },
      BACKOFF_INITIAL_DELAY, BACKOFF_MULTIPLIER, BACKOFF_MAX_REPETITIONS);
}

void AdTypeMechanism::SubscribeToProvider(IAdsProvider::ErrorEvent& loaded, IAdsProvider::ErrorEvent& closed,
                                          IAdsProvider::SignalEvent& shown) {
  const Platform::EventToken onLoaded = loaded.Add([this](const std::string& error) { OnAdLoaded(error); });
  const Platform::EventToken onClosed = closed.Add([this](const std::string& error) { OnAdClosed(error); });
  const Platform::EventToken onShown = shown.Add([this] { OnAdShown(); });
  _unsubscribe.push_back([&loaded, onLoaded] { loaded.Remove(onLoaded); });
  _unsubscribe.push_back([&closed, onClosed] { closed.Remove(onClosed); });
  _unsubscribe.push_back([&shown, onShown] { shown.Remove(onShown); });
}

// ---- Loading -----------------------------------------------------------------------------------

Promise<bool> AdTypeMechanism::LoadAd() {
  if (_isAdReady) return Promise<bool>::Resolved(true);
  if (IsLoading()) return *_loadingAd;  // one load cycle at a time

  AdsEvents::StartLoadAd(_selfType);
  if (_loadingBackOff) _loadingBackOff->Reset();
  _isInBackoff = false;
  Promise<bool> cycle;
  _loadingAd = cycle;
  _startLoadTime = GameTimer::GetTime();
  // A retry's request still out answers this cycle too (its watch is armed): asking again
  // would leave two requests outstanding.
  if (!_loadOutstanding) RequestLoad();
  return cycle;
}

void AdTypeMechanism::RequestLoad() {
  StopWatch();
  _loadOutstanding = true;
  _watchArmed = true;
  const std::uint64_t watch = ++_watch;
  _timeoutSequence = Sequence::Create();
  _timeoutSequence->AddRealTimeDelay(TIMEOUT_TIME).AddAction([alive = Alive(), this, watch] {
    if (alive.lock()) OnLoadTimeout(watch);
  });
  _timeoutSequence->Run();
  if (_loadingPointer) _loadingPointer();
}

void AdTypeMechanism::StopWatch() {
  if (!_watchArmed) return;
  _watchArmed = false;
  ++_watch;
  StopSequence(_timeoutSequence);
}

// The request went unanswered: a failed load, so the back-off goes on and a new cycle may start.
void AdTypeMechanism::OnLoadTimeout(std::uint64_t watch) {
  if (!_watchArmed || watch != _watch) return;
  _watchArmed = false;
  _loadOutstanding = false;
  AdsEvents::TimeoutLoadAd(_selfType);
  const float elapsed = GameTimer::GetTime() - _startLoadTime;
  if (_loadingBackOff) {
    _loadingBackOff->Failed();
    if (_isInBackoff && _loadingBackOff->RepetitionIndex() > 5)
      AdsEvents::FailedLoadAd(_selfType, kTimeoutError, elapsed);
  }
  if (IsLoading()) {
    Promise<bool> cycle = *_loadingAd;
    cycle.Resolve(false);
  }
}

void AdTypeMechanism::OnAdLoaded(const std::string& error) {
  Loaded.Invoke(error);
  _loadOutstanding = false;
  _isAdReady = error.empty();
  if (_timeoutSequence)
    StopWatch();
  else if (_selfType != AD_TYPE::BANNER)  // an answer before any load cycle
    Platform::Log::Warning("AdsManager : No timeout sequence found, this shouldn't happen.");

  const float elapsed = GameTimer::GetTime() - _startLoadTime;
  if (_isAdReady) {
    AdsEvents::SuccessLoadAd(_selfType, elapsed);
    if (_loadingBackOff) _loadingBackOff->Succeded();
  } else if (_loadingBackOff) {
    _loadingBackOff->Failed();
    if (_isInBackoff && _loadingBackOff->RepetitionIndex() > 5) AdsEvents::FailedLoadAd(_selfType, error, elapsed);
  }
  // Last: the cycle's continuations may start a display or the next load at once.
  if (IsLoading()) {
    Promise<bool> cycle = *_loadingAd;
    cycle.Resolve(_isAdReady);
  }
}

// ---- Display -----------------------------------------------------------------------------------

void AdTypeMechanism::ReleaseStaleDisplay() {
  if (!IsDisplaying() || _presentedAt < 0) return;
  const double onScreen = Platform::Time::RealtimeSinceStartup() - _presentedAt;
  if (onScreen < SHOW_WATCH_TIME) return;
  Platform::Log::Warning(fmt::format("AdsManager : the {} shown {:.0f} s ago got no close; the new request goes ahead.",
                                     Ads::AdTypeLowerName(_selfType), onScreen));
  Promise<bool> stale = *_displayAd;
  _displayAd.reset();
  _presentedAt = -1;
  stale.Resolve(false);  // its continuations may start the next display themselves
}

Promise<bool> AdTypeMechanism::DisplayAd(const std::string& location, bool loadingScreen) {
  AdsEvents::ButtonClickedAd(_selfType, location);
  ReleaseStaleDisplay();
  if (IsDisplaying()) return *_displayAd;
  _oldLocation = location;

  std::optional<Promise<bool>> load;
  if (!_isAdReady) {
    load = LoadAd();
    // A load answered inside LoadAd has made the ad ready: it is shown below.
    if (!_isAdReady && (!loadingScreen || LoadingScreenTemplate() == nullptr)) {
      AdsEvents::NoFillAd(_selfType, location);
      return Promise<bool>::Resolved(false);
    }
  }

  Promise<bool> display;
  _displayAd = display;
  _presentedAt = -1;
  if (_isAdReady) {
    StartDisplayAd();
    return AfterDisplay(display);
  }

  // Behind the loading screen: the ad has the grace to come.
  StopGrace();
  _graceSequence = Sequence::Create();
  _graceSequence->AddRealTimeDelay(LOADING_SCREEN_GRACE_TIME).AddAction([alive = Alive(), this, display, location] {
    if (alive.lock()) GraceEnd(display, location);
  });
  _graceSequence->Run();
  load->Then([alive = Alive(), this, display](bool success) {
    if (!alive.lock()) return;
    if (!success) {
      DestroyLoadingScreen();  // the display is answered at the grace's end
      return;
    }
    // Loaded after the display was answered: the ad stays for the next request.
    if (!display.IsPending()) return;
    StopGrace();
    StartDisplayAd();
  });
  ShowLoadingScreen();
  return AfterDisplay(display);
}

void AdTypeMechanism::GraceEnd(const Promise<bool>& display, const std::string& location) {
  if (!display.IsPending()) return;  // cancelled meanwhile
  if (_isAdReady) {
    StartDisplayAd();
    return;
  }
  DestroyLoadingScreen();
  AdsEvents::NoFillAd(_selfType, location);
  Promise<bool> answered = display;
  answered.Resolve(false);
}

void AdTypeMechanism::StopGrace() { StopSequence(_graceSequence); }

Promise<bool> AdTypeMechanism::AfterDisplay(const Promise<bool>& display) {
  return display.Then([alive = Alive(), this](bool result) {
    if (!alive.lock()) return result;
    return AfterDisplayAd(result);
  });
}

void AdTypeMechanism::StartDisplayAd() {
  DestroyLoadingScreen();
  _loadingAd.reset();
  _isAdReady = false;
  _presentedAt = Platform::Time::RealtimeSinceStartup();
  AdsEvents::StartDisplayAd(_selfType, _oldLocation);
  Presenting.Invoke();
  if (_displayPointer) _displayPointer();
}

bool AdTypeMechanism::AfterDisplayAd(bool result) {
  LoadAd();
  return result;
}

void AdTypeMechanism::CloseAd() {
  // A display cancelled during its grace takes its loading screen with it.
  StopGrace();
  DestroyLoadingScreen();
  if (IsDisplaying()) {
    Promise<bool> display = *_displayAd;
    display.Resolve(false);
  }
  if (_closePointer) _closePointer();
}

void AdTypeMechanism::OnAdShown() { Shown.Invoke(); }

void AdTypeMechanism::OnAdClosed(const std::string& error) {
  // The display this close answers and its placement are taken first: a handler of Closed (the
  // ads manager paying a reward) may start the next display, which must be one of its own.
  std::optional<Promise<bool>> display;
  if (IsDisplaying()) display = std::exchange(_displayAd, std::nullopt);
  const std::string location = _oldLocation;
  Closed.Invoke(error);
  ReportClose(error, location);
  if (display) display->Resolve(error.empty());
}

void AdTypeMechanism::ReportClose(const std::string& error, const std::string& location) {
  if (!error.empty()) AdsEvents::FailedDisplayAd(_selfType, error, location);
}

// ---- Loading screen ----------------------------------------------------------------------------

void AdTypeMechanism::ShowLoadingScreen() {
  if (_loadingScreenInstance) return;
  Platform::SceneObject* screenTemplate = LoadingScreenTemplate();
  if (screenTemplate == nullptr) return;
  _loadingScreenInstance = Platform::Instantiate(*screenTemplate);
}

// Also when the template has been unlinked meanwhile: a shown screen never stays behind.
void AdTypeMechanism::DestroyLoadingScreen() {
  if (!_loadingScreenInstance) return;
  Platform::Destroy(_loadingScreenInstance.Get());
  _loadingScreenInstance.Reset();
}

}  // namespace Selvik::Services::Monetization::AdType
