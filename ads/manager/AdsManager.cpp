/*
 * Runs the ads flow between the game, one registered provider and a mechanism per ad type. Init
 * creates the provider, binds its events, passes the consent and starts it; a successful answer
 * opens the displays, begins the configured preloads and then raises the initialisation events.
 * Provider events are logged and raised again as static events. Rewarded shows are tracked one by
 * one, because reward and close can come in either order and the reward is paid once both are
 * there. Teardown unbinds everything before the provider is released, and Reset runs it ahead of a
 * new Init.
 */
#include "ads/manager/AdsManager.h"

#include <exception>
#include <stdexcept>

#include "ads/manager/AdsEvents.h"
#include "ads/manager/BannerBackgroundBehaviour.h"
#include "ads/manager/BannerTypeMechanism.h"
#include "ads/manager/InterstitialTypeMechanism.h"
#include "ads/manager/RewardedTypeMechanism.h"
#include "ads/noads/NoAdsManager.h"
#include "core/logging/ShellLog.h"
#include "core/runtime/GameTimer.h"
#include "platform/ErrorMessage.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"

namespace Selvik::Services::Monetization::Ads {

using ExternalServices::Ads::AdsEvents;
using ExternalServices::Ads::Ads;
using Platform::Promise;
using Selvik::NoAds::NoAdsManager;
using Selvik::Shell::GameTimer;
using Selvik::Shell::LogSource;
using Selvik::Shell::Sequence;
using Selvik::Shell::ShellLog;
using Services::ServiceStatus;

namespace {

#ifdef PARVENZA_TEST_HOOKS
const std::vector<const Platform::TypeInfo*>* _providerTypesForTests = nullptr;
#endif

std::string ResultMessage(const std::string& error) { return error.empty() ? "success" : "error: " + error; }

// Accepts a null sequence, as a show has none until it closes without a reward.
void StopSequence(const std::shared_ptr<Sequence>& sequence) {
  if (sequence && sequence->IsRunning()) sequence->StopNow();
}

// Shows closed without their reward kept for a late one; older ones are let go.
constexpr std::size_t kKeptRewardedShows = 8;

}  // namespace

// Being static, these events keep their listeners through Reset, and listeners can be added before
// a manager exists.
Platform::Event<> AdsManager::OnManagerInitialized;
AdsManager::ErrorEvent AdsManager::InterstitialLoaded;
Platform::Event<> AdsManager::InterstitialStarted;
AdsManager::ErrorEvent AdsManager::InterstitialClosed;
AdsManager::ErrorEvent AdsManager::RewardedLoaded;
Platform::Event<> AdsManager::RewardedStarted;
AdsManager::ErrorEvent AdsManager::RewardedClosed;
Platform::Event<const std::string&> AdsManager::RewardedRewarded;
AdsManager::ErrorEvent AdsManager::BannerLoaded;
Platform::Event<> AdsManager::BannerShown;
AdsManager::ErrorEvent AdsManager::BannerHidden;

AdsManager::AdsManager() = default;

AdsManager::~AdsManager() { Teardown(); }

// Null before DefineProvider has run and again after Teardown.
AdType::AdTypeMechanism* AdsManager::Mechanism(AD_TYPE type) const {
  auto found = providerMechanisms.find(type);
  return found == providerMechanisms.end() ? nullptr : found->second.get();
}

// ---- Start-up ----------------------------------------------------------------------------------

ServiceStatus AdsManager::Init() {
  // Delayed callbacks hold this weakly and do nothing once it is gone. Each Init makes a new one,
  // so a preload begun before a Reset cannot raise the events of the next run.
  _alive = std::make_shared<bool>(true);
  _adsConfigProvider = AdsConfigProvider::Instance();

  // A missing mediation config is only a warning, but a config without an AdMob Android id stops
  // the start with an exception.
  if (_adsConfigProvider->MediationConfig() == nullptr)
    Platform::Log::Warning("Didn't find any mediation provider");
  else if (_adsConfigProvider->AdMobAndroidId().empty())
    throw std::runtime_error("ADS CONFIG : NO ADMOB ID FOUND FOR ANDROID. PLEASE SETUP YOUR ADS CONFIG CORRECTLY :)");

  NoAdsManager::OnNoAdsEnabled.Add({this, "OnNoAdsEnabled"}, [this] { OnNoAdsEnabled(); });
  _unsubscribe.push_back([this] { NoAdsManager::OnNoAdsEnabled.Remove(Platform::HandlerKey{this, "OnNoAdsEnabled"}); });

  // The order matters: binding needs the provider and its mechanisms, and both the bindings and
  // the consent must be in place before SubInit, since a provider may answer inside its own Init.
  DefineProvider();
  DefineFallback();
  BindToProviderEvents();
  BindToFallbackEvents();
  SetUserConsent();
  SubInit();
  // The final status comes later through OnInitialized, raised by RaiseInitialized.
  return ServiceStatus::IN_PROGRESS;
}

std::vector<const Platform::TypeInfo*> AdsManager::GetTypesOfAdsProvider() {
#ifdef PARVENZA_TEST_HOOKS
  if (_providerTypesForTests) return *_providerTypesForTests;
#endif
  std::vector<const Platform::TypeInfo*> types = Platform::TypeRegistry::DerivedFrom(IAdsProvider::kFullName);
  // Types that cannot be created are dropped here, so that DefineProvider can simply take the
  // first of the list.
  std::erase_if(types, [](const Platform::TypeInfo* type) { return !type->CanCreate(); });
  return types;
}

void AdsManager::DefineProvider() {
  // The first registered type wins; more than one is only warned about, while none, or one that
  // fails to create, throws.
  const std::vector<const Platform::TypeInfo*> types = GetTypesOfAdsProvider();
  if (types.empty()) throw std::runtime_error("YOU HAVE NO PROVIDER BRIDGE IMPORTED");
  if (types.size() > 1)
    Platform::Log::Warning(
        "YOU HAVE MORE THAN ONE PROVIDER BRIDGE. Please be sure to clean you project. On device, the provider that "
        "will be used is : " +
        types.front()->fullName);
  _adsProvider = types.front()->CreateAs<IAdsProvider>();
  if (!_adsProvider) throw std::runtime_error("YOU HAVE NO PROVIDER BRIDGE IMPORTED");

  auto rewarded = std::make_shared<AdType::RewardedTypeMechanism>(_adsProvider);
  auto interstitial = std::make_shared<AdType::InterstitialTypeMechanism>(_adsProvider);
  auto banner = std::make_shared<AdType::BannerTypeMechanism>(_adsProvider);
  // The map owns the mechanisms and these raw pointers give typed access without a lookup. Moving
  // the shared pointers into the map does not change the addresses.
  _rewarded = rewarded.get();
  _interstitial = interstitial.get();
  _banner = banner.get();
  providerMechanisms[AD_TYPE::REWARDED] = std::move(rewarded);
  providerMechanisms[AD_TYPE::INTERSTITIAL] = std::move(interstitial);
  providerMechanisms[AD_TYPE::BANNER] = std::move(banner);
}

// A second provider slot that nothing fills.
void AdsManager::DefineFallback() { _fallbackProvider = nullptr; }

void AdsManager::BindToFallbackEvents() {}

void AdsManager::BindToProviderEvents() {
  if (!_adsProvider) return;
  IAdsProvider& provider = *_adsProvider;
  // Each binding leaves its own undo in _unsubscribe. The undo holds a reference to the event, so
  // it must run while the provider and the mechanisms still exist.
  auto bind = [this](auto& event, auto handler) {
    const Platform::EventToken token = event.Add(std::move(handler));
    _unsubscribe.push_back([&event, token] { event.Remove(token); });
  };
  bind(provider.ProviderInitialized(), [this](bool success) { OnProviderInitialized(success); });
  bind(provider.BannerLoaded(), [this](const std::string& error) { OnBannerLoaded(error); });
  bind(provider.BannerHidden(), [this](const std::string& error) { OnBannerHidden(error); });
  bind(provider.BannerShown(), [this] { OnBannerShown(); });
  bind(provider.InterstitialLoaded(), [this](const std::string& error) { OnInterstitialLoaded(error); });
  bind(provider.InterstitialClosed(), [this](const std::string& error) { OnInterstitialClosed(error); });
  bind(provider.InterstitialStarted(), [this] { OnInterstitialStarted(); });
  bind(provider.RewardedLoaded(), [this](const std::string& error) { OnRewardedLoaded(error); });
  bind(provider.RewardedStarted(), [this] { OnRewardedStarted(); });
  // The rewarded close through the mechanism, which hears it first: the show is settled before
  // the display's promise answers and its continuations run.
  if (_rewarded) {
    bind(_rewarded->Closed, [this](const std::string& error) { OnRewardedClosed(error); });
    bind(_rewarded->Presenting, [this] { OnRewardedPresenting(); });
  }
  bind(provider.RewardedRewarded(), [this] { OnProviderRewardedRewarded(); });
  // The manager listens to its own static event too, which is how a paid reward restarts the
  // pacing of interstitials.
  RewardedRewarded.Add({this, "OnRewardedRewarded"}, [this](const std::string& location) { OnRewardedRewarded(location); });
  _unsubscribe.push_back([this] { RewardedRewarded.Remove(Platform::HandlerKey{this, "OnRewardedRewarded"}); });
}

// Passes the current answer at once and then follows the changes. The handler uses this without an
// _alive check, so Teardown has to reset the subscription.
void AdsManager::SetUserConsent() {
  const bool consent = AdsConsent::IsAdsConsentGiven();
  if (_adsProvider) _adsProvider->SetUserConsent(consent);
  if (_fallbackProvider) _fallbackProvider->SetUserConsent(consent);
  // A change (a withdrawal above all) takes effect in the same run.
  _consentSubscription = AdsConsent::OnAdsConsentChanged([this](bool given) {
    if (_adsProvider) _adsProvider->SetUserConsent(given);
    if (_fallbackProvider) _fallbackProvider->SetUserConsent(given);
  });
}

void AdsManager::SubInit() {
  if (_adsProvider) {
    // Reported before Init is called, so that START precedes DONE or FAILED even when the provider
    // answers inside the call.
    AdsEvents::InitializeAdProvider(Ads::INIT_STATE::START, _adsProvider->Name());
    _adsProvider->Init(this);
  }
  if (_fallbackProvider) _fallbackProvider->Init(this);
}

void AdsManager::OnProviderInitialized(bool success) {
  LogMessage("ProviderInitialized", std::string("success : ") + (success ? "True" : "False"));
  AdsEvents::InitializeAdProvider(success ? Ads::INIT_STATE::DONE : Ads::INIT_STATE::FAILED, _adsProvider->Name());
  // A repeated success is logged and reported but does not preload again. After a failure displays
  // go on answering false, and a later success can still complete the start.
  if (!success || _hasBeenInit) return;
  // Initialised before the events: a listener that displays an ad at once is served.
  _hasBeenInit = true;
  InitFinalization();
}

// Starts the preloads and picks those that hold back the initialisation events. With interstitial
// set to PRELOADING_AND_WAITING and rewarded to a preloading type that does not wait, both loads
// start, but only the interstitial one is waited for.
void AdsManager::InitFinalization() {
  std::vector<Promise<bool>> waited;
  const PreloadingType interstitialType = _adsConfigProvider->InterstitialPreloadingType();
  if (interstitialType != PreloadingType::NO_PRELOADING && _interstitial) {
    Promise<bool> load = _interstitial->LoadAd();
    if (interstitialType == PreloadingType::PRELOADING_AND_WAITING) waited.push_back(load);
  }
  const PreloadingType rewardedType = _adsConfigProvider->RewardedPreloadingType();
  if (rewardedType != PreloadingType::NO_PRELOADING && _rewarded) {
    Promise<bool> load = _rewarded->LoadAd();
    if (rewardedType == PreloadingType::PRELOADING_AND_WAITING) waited.push_back(load);
  }
  // With nothing to wait for, a resolved promise takes the same way to RaiseInitialized.
  if (waited.empty()) waited.push_back(Promise<bool>::Resolved(true));
  // The results are not looked at: a load that answers false does not stop the initialisation
  // events.
  Promise<bool>::All(std::move(waited)).Then([alive = std::weak_ptr<bool>(_alive), this](const std::vector<bool>&) {
    if (alive.lock()) RaiseInitialized();
  });
}

void AdsManager::RaiseInitialized() {
  // An exception from a listener of either event is logged and followed by FAILURE on
  // OnInitialized, so a listener may hear SUCCESS first and FAILURE after it. The inner try keeps
  // a second exception from leaving this method.
  try {
    OnInitialized.Invoke(this, ServiceStatus::SUCCESS);
    OnManagerInitialized.Invoke();
  } catch (...) {
    const std::string what = Platform::ErrorMessage(std::current_exception());
    Platform::Log::Error("[AdsManager] Initialisation could not complete: " + what);
    try {
      OnInitialized.Invoke(this, ServiceStatus::FAILURE);
    } catch (...) {
      Platform::Log::Error("[AdsManager] A listener of the failed initialisation threw: " +
                           Platform::ErrorMessage(std::current_exception()));
    }
  }
}

// ---- Reset and teardown ------------------------------------------------------------------------

void AdsManager::Teardown() {
  // Goes first, so that promise continuations and skip timers still pending find the manager gone.
  _alive.reset();
  // Before anything is destroyed, because the undo functions refer to events inside the provider
  // and the rewarded mechanism.
  for (auto& unsubscribe : _unsubscribe) unsubscribe();
  _unsubscribe.clear();
  _consentSubscription.Reset();
  for (const auto& show : _rewardedShows) StopSequence(show->skippedSequence);
  _rewardedShows.clear();
  _requestedRewarded.reset();
  // The mechanisms go first (they unsubscribe from the provider), out of the map before they
  // go: a pending display they answer false finds the manager already without them.
  auto mechanisms = std::move(providerMechanisms);
  providerMechanisms.clear();
  // These point into the mechanisms, so they are cleared before the mechanisms are destroyed; a
  // display asked for meanwhile is answered false.
  _rewarded = nullptr;
  _interstitial = nullptr;
  _banner = nullptr;
  mechanisms.clear();
  _adsProvider.reset();
  _fallbackProvider.reset();
}

// Clears the state that Teardown leaves and starts again. lastTimeAdsSeen is not touched, so the
// pacing between ads carries over. An exception from Init is logged and not passed on.
void AdsManager::Reset() {
  Teardown();
  _displayingBanner = false;
  _wasDisplayingBanner = false;
  _lastLocationRewarded.clear();
  _adsConfigProvider.reset();
  _hasBeenInit = false;
  try {
    Init();
  } catch (...) {
    Platform::Log::Error("[AdsManager] Reset could not start again: " + Platform::ErrorMessage(std::current_exception()));
  }
}

#ifdef PARVENZA_TEST_HOOKS
void AdsManager::ResetForTests() {
  // The static events outlive any one manager, so without this the listeners of one test would
  // hear the next.
  OnManagerInitialized.Clear();
  InterstitialLoaded.Clear();
  InterstitialStarted.Clear();
  InterstitialClosed.Clear();
  RewardedLoaded.Clear();
  RewardedStarted.Clear();
  RewardedClosed.Clear();
  RewardedRewarded.Clear();
  BannerLoaded.Clear();
  BannerShown.Clear();
  BannerHidden.Clear();
  _providerTypesForTests = nullptr;
}
PARVENZA_TEST_RESET("Selvik::Services::Monetization::Ads::AdsManager", State, &AdsManager::ResetForTests);

void AdsManager::SetProviderTypesForTests(const std::vector<const Platform::TypeInfo*>* types) {
  _providerTypesForTests = types;
}
#endif

// ---- Interstitial ------------------------------------------------------------------------------

bool AdsManager::IsConditionalDisplay() const {
  // With 30 seconds between ads and the last one seen at 100, a display is refused at 129 and
  // allowed from 130 on. Without a config the pacing is 30.
  const int pacing = _adsConfigProvider ? _adsConfigProvider->TimeBetweenAds() : 30;
  return GameTimer::GetTime() - lastTimeAdsSeen >= static_cast<float>(pacing);
}

Promise<bool> AdsManager::DisplayInterstitial(const std::string& location, bool conditionalDisplay,
                                              bool loadingScreen) {
  // The pacing counts only when conditionalDisplay is set; the other three conditions refuse every
  // request. A refusal is a promise already resolved to false, not an error.
  if (!_hasBeenInit || _interstitial == nullptr || NoAdsManager::IsNoAdsEnabled() ||
      (conditionalDisplay && !IsConditionalDisplay()))
    return Promise<bool>::Resolved(false);
  return _interstitial->DisplayAd(location, loadingScreen);
}

void AdsManager::ResetCounter() { lastTimeAdsSeen = GameTimer::GetTime(); }

// ---- Rewarded ----------------------------------------------------------------------------------

Promise<bool> AdsManager::DisplayRewarded(const std::string& location, RewardedCallback rewardedCallback,
                                          bool loadingScreen) {
  // Neither no-ads nor the pacing is checked here, unlike for interstitials.
  if (!_hasBeenInit || _rewarded == nullptr) return Promise<bool>::Resolved(false);
  // A show whose close never came gives way; its continuations may already ask again.
  _rewarded->ReleaseStaleDisplay();
  // A display under way keeps its show: this request gets its promise and adds nothing.
  if (_rewarded->IsDisplaying()) return _rewarded->DisplayAd(location, loadingScreen);

  // The request waits here until the mechanism raises Presenting and OnRewardedPresenting turns it
  // into a tracked show. One that was not presented is replaced by the next request, along with
  // its callback.
  _requestedRewarded = std::make_unique<RewardedShow>();
  _requestedRewarded->location = location;
  _requestedRewarded->callback = std::move(rewardedCallback);
  _lastLocationRewarded = location;
  return _rewarded->DisplayAd(location, loadingScreen);
}

// Before the provider is asked: it may answer the show inside the call.
void AdsManager::OnRewardedPresenting() {
  // Taking the request empties the slot, so a second presentation cannot get the same callback.
  std::unique_ptr<RewardedShow> show = std::move(_requestedRewarded);
  if (!show) {  // a display the manager did not ask for
    show = std::make_unique<RewardedShow>();
    show->location = _lastLocationRewarded;
  }
  _rewardedShows.push_back(std::move(show));
  PruneRewardedShows();
}

AdsManager::RewardedShow* AdsManager::RewardedOnScreen() const {
  // Searched from the newest back, so of several shows without a close the latest counts as the
  // one on screen.
  for (auto it = _rewardedShows.rbegin(); it != _rewardedShows.rend(); ++it)
    if (!(*it)->wasClosed) return it->get();
  return nullptr;
}

// The show on screen while it has no reward; else the latest show still without one (a late
// reward); else the latest show (a repeated reward, which raises RewardedRewarded again).
AdsManager::RewardedShow* AdsManager::RewardTarget() const {
  // Example: show A closed without a reward, and show B is on screen with its reward. The next
  // reward skips B and goes to A, as a late one.
  if (RewardedShow* onScreen = RewardedOnScreen(); onScreen && !onScreen->wasRewarded) return onScreen;
  for (auto it = _rewardedShows.rbegin(); it != _rewardedShows.rend(); ++it)
    if (!(*it)->wasRewarded) return it->get();
  return _rewardedShows.empty() ? nullptr : _rewardedShows.back().get();
}

// The show on screen; else the latest show (a repeated close).
AdsManager::RewardedShow* AdsManager::CloseTarget() const {
  if (RewardedShow* onScreen = RewardedOnScreen()) return onScreen;
  return _rewardedShows.empty() ? nullptr : _rewardedShows.back().get();
}

void AdsManager::OnProviderRewardedRewarded() {
  LogMessage("RewardedRewarded", "success");
  RewardedShow* show = RewardTarget();
  if (show == nullptr) {  // before any show: reported, nobody to pay
    AdsEvents::SuccessDisplayAd(AD_TYPE::REWARDED, _lastLocationRewarded, {{"rewardedEventDelay", -1.0f}});
    return;
  }
  // Set before any payment, so that a reward arriving from inside a listener sees this show as
  // already rewarded.
  show->wasRewarded = true;
  // closeEventTime is set only by a clean close without a reward. A close at 50 and a reward at
  // 52.5 report 2.5; a reward that came before the close reports -1.
  const float delay = show->closeEventTime < 0 ? -1.0f : GameTimer::GetTime() - show->closeEventTime;
  AdsEvents::SuccessDisplayAd(AD_TYPE::REWARDED, show->location, {{"rewardedEventDelay", delay}});
  // A late reward cancels the pending skip report of its show.
  StopSequence(show->skippedSequence);
  // A show still open is paid later, by OnRewardedClosed. A repeated reward after the close raises
  // the event again but finds the callback already taken.
  if (show->wasClosed) PayRewarded(*show);
}

// Heard from the rewarded mechanism before it answers the display.
void AdsManager::OnRewardedClosed(const std::string& error) {
  LogMessage("RewardedClosed", ResultMessage(error));
  if (RewardedShow* show = CloseTarget()) {
    // Only the first clean close without a reward starts the wait. If no reward stops the sequence
    // within REWARDED_SKIPPED_TIME, the show is reported as skipped. The location is copied into
    // the action, since the show may be pruned before it runs.
    if (error.empty() && !show->wasRewarded && !show->wasClosed) {
      show->closeEventTime = GameTimer::GetTime();
      show->skippedSequence = Sequence::Create();
      show->skippedSequence->AddDelay(REWARDED_SKIPPED_TIME)
          .AddAction([alive = std::weak_ptr<bool>(_alive), location = show->location] {
            if (alive.lock()) AdsEvents::SkippedAd(AD_TYPE::REWARDED, location);
          });
      show->skippedSequence->Run();
    }
    // Set after the test above, which needs the old value, and before paying, so that a listener
    // asking for the next ad finds this show closed.
    show->wasClosed = true;
    // Also after a close with an error: a reward granted before a failed close is paid.
    if (show->wasRewarded) PayRewarded(*show);
  }
  // Raised after the payment, so when the reward came first, listeners of the close find it
  // already given.
  RewardedClosed.Invoke(error);
  PruneRewardedShows();
}

// Listeners may ask for the next ad, which may drop this show: nothing of it is read after
// the event.
void AdsManager::PayRewarded(RewardedShow& show) {
  const std::string location = show.location;
  // The callback is moved out and the field set to null, since a moved-from std::function has no
  // specified content. A repeated reward therefore cannot run it twice.
  RewardedCallback callback = std::move(show.callback);
  show.callback = nullptr;
  RewardedRewarded.Invoke(location);
  if (callback) callback();
}

void AdsManager::OnRewardedRewarded(const std::string& /*location*/) { ResetCounter(); }

// A show with its reward and its close can get nothing more once a newer show exists (a repeat
// goes to the newest); the newest stays whatever its state. Of the rest, the newest few stay for
// a late reward or close.
void AdsManager::PruneRewardedShows() {
  // Example: of three shows where the first is rewarded and closed and the second closed without a
  // reward, the first goes and the second stays for a late reward. The limit below then drops from
  // the front, the oldest first.
  if (_rewardedShows.size() > 1) {
    const RewardedShow* newest = _rewardedShows.back().get();
    std::erase_if(_rewardedShows, [newest](const std::unique_ptr<RewardedShow>& show) {
      return show.get() != newest && show->wasRewarded && show->wasClosed;
    });
  }
  while (_rewardedShows.size() > kKeptRewardedShows) _rewardedShows.pop_front();
}

// ---- Banner ------------------------------------------------------------------------------------

Promise<bool> AdsManager::DisplayBanner() {
  if (!_hasBeenInit || _banner == nullptr || NoAdsManager::IsNoAdsEnabled()) return Promise<bool>::Resolved(false);
  // Marks the request and not its result; HideBanner and OnNoAdsEnabled go by this flag.
  _displayingBanner = true;
  if (BannerBackgroundBehaviour* background = BannerBackgroundBehaviour::Instance()) background->SetActive(true);
  return _banner->DisplayAd("", false);
}

// Hiding a shown banner with saveIfWasDisplaying remembers it for ReDisplayBanner, and hiding
// without it forgets, whether or not a banner was shown. CloseAd is called in each of these cases.
void AdsManager::HideBanner(bool saveIfWasDisplaying) {
  if (!_hasBeenInit || _banner == nullptr) return;
  // Hiding a hidden banner with saveIfWasDisplaying keeps the earlier memory.
  if (_displayingBanner || !saveIfWasDisplaying) _wasDisplayingBanner = _displayingBanner && saveIfWasDisplaying;
  _displayingBanner = false;
  if (BannerBackgroundBehaviour* background = BannerBackgroundBehaviour::Instance()) background->SetActive(false);
  _banner->CloseAd();
}

Promise<bool> AdsManager::ReDisplayBanner() {
  // The memory is not used up here, so a later call can display again until HideBanner changes it.
  if (_hasBeenInit && _wasDisplayingBanner && !NoAdsManager::IsNoAdsEnabled()) return DisplayBanner();
  return Promise<bool>::Resolved(false);
}

void AdsManager::OnNoAdsEnabled() {
  // Saved, so that ReDisplayBanner can bring the banner back if no-ads is later off; until then it
  // answers false.
  if (_displayingBanner) HideBanner(true);
}

// ---- Provider callbacks re-raised --------------------------------------------------------------

void AdsManager::LogMessage(const std::string& method, const std::string& message) const {
  // The name is empty when there is no provider.
  const std::string name = _adsProvider ? _adsProvider->Name() : std::string();
  ShellLog::Log(LogSource::Ads, "[" + name + "]: " + method + " => " + message);
}

void AdsManager::OnBannerLoaded(const std::string& error) {
  LogMessage("BannerLoaded", ResultMessage(error));
  BannerLoaded.Invoke(error);
}

void AdsManager::OnBannerHidden(const std::string& error) {
  LogMessage("BannerHidden", ResultMessage(error));
  BannerHidden.Invoke(error);
}

void AdsManager::OnBannerShown() {
  LogMessage("BannerShown", "success");
  BannerShown.Invoke();
}

void AdsManager::OnInterstitialLoaded(const std::string& error) {
  LogMessage("InterstitialLoaded", ResultMessage(error));
  InterstitialLoaded.Invoke(error);
}

void AdsManager::OnInterstitialClosed(const std::string& error) {
  LogMessage("InterstitialClosed", ResultMessage(error));
  InterstitialClosed.Invoke(error);
  // Only a clean close restarts the pacing, and it does so after the listeners have run; a close
  // with an error leaves the earlier time in place.
  if (error.empty()) ResetCounter();
}

void AdsManager::OnInterstitialStarted() {
  LogMessage("InterstitialStarted", "success");
  InterstitialStarted.Invoke();
}

void AdsManager::OnRewardedLoaded(const std::string& error) {
  LogMessage("RewardedLoaded", ResultMessage(error));
  RewardedLoaded.Invoke(error);
}

void AdsManager::OnRewardedStarted() {
  LogMessage("RewardedStarted", "success");
  RewardedStarted.Invoke();
}

// Registered by name under the service interface, so the registry can find the manager among the
// types derived from it.
PLATFORM_REGISTER_TYPE(AdsManager, AdsManager::kFullName).Base("Selvik.Services.IServiceAsync");

}  // namespace Selvik::Services::Monetization::Ads
