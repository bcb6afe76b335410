// AdsManager: the service through which the game shows ads: rewarded ads at named placements
// with their reward delivered exactly once, interstitials with optional pacing, and the banner,
// through the one mediation provider the program contains (the bridge in ads/mediation). It
// starts the provider with the player's ads consent, preloads as its settings say and reports
// every step to analytics.
//
//   auto* ads = ServicesManager::Instance()->GetService<AdsManager>();
//   ads->DisplayRewarded("revive", [] { Revive(); }, /*loadingScreen=*/true);   // reward at most once
//   ads->DisplayInterstitial("end game", /*conditionalDisplay=*/true, /*loadingScreen=*/true);
//
// Start-up (Init, IN_PROGRESS): settings, provider, one mechanism per ad type, consent, provider
// start. Once the provider reports a successful start the manager counts as initialised, then
// preloads and raises OnInitialized (SUCCESS) and OnManagerInitialized when the loads it waits
// for have answered, so a listener of those events that displays an ad is served. A failed
// provider start leaves it uninitialised: every display answers false.
//
// Rewards are kept per show: each request that opens a display is a show with its placement and
// callback, and the callback runs once, when that show has both its reward and its close (in
// either order), through the static RewardedRewarded. The close is settled before the display's
// promise answers, so a request made from its continuation opens a show of its own and takes
// nothing from this one. The provider's callbacks name no show: a close is the show's on screen;
// a reward is the on-screen show's while it has none yet, else the latest show still without
// one (a late reward is paid to the show that earned it, not to the next). A DisplayRewarded
// while a display is under way joins it (its promise; its callback is not kept); a show whose
// close never comes gives way after the mechanism's SHOW_WATCH_TIME and is still paid should
// its close come later.
//
// Pacing: a paced interstitial needs timeBetweenAds seconds of GameTimer time since the last
// clean interstitial close, reward or ResetCounter (from 0 at construction).
//
// Consent: read at start and passed to the provider before its start; every later change of
// the ads consent is passed at once (AdsConsent.h). Without a consent service: not given.
//
// Reset removes every subscription the manager made, stops its timers and mechanisms, and
// starts again. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/manager/AD_TYPE.h"
#include "ads/manager/AdTypeMechanism.h"
#include "ads/manager/AdsConfigProvider.h"
#include "ads/manager/AdsConsent.h"
#include "ads/manager/IAdsProvider.h"
#include "core/runtime/Sequence.h"
#include "core/services/IServiceAsync.h"
#include "platform/Event.h"
#include "platform/Promise.h"
#include "platform/Reflectable.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Services::Monetization::Ads {

class AdsManager : public Platform::Reflectable, public Services::IServiceAsync {
 public:
  static constexpr const char* kFullName = "Selvik.Services.Monetization.Ads.AdsManager";
  // Scaled seconds after a clean rewarded close without reward before "skipped" is reported.
  static constexpr float REWARDED_SKIPPED_TIME = 5.0f;

  using RewardedCallback = std::function<void()>;
  using ErrorEvent = Platform::Event<const std::string&>;

  AdsManager();
  ~AdsManager() override;
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  // Runs the start-up chain; IN_PROGRESS. Throws (the registry logs the service's failure) when
  // mediation settings exist without an AdMob Android id, or no provider bridge exists.
  Services::ServiceStatus Init() override;
  void Reset() override;

  // The ads settings in use (null before Init).
  std::shared_ptr<Ads::AdsConfigProvider> AdsConfigProvider() const { return _adsConfigProvider; }

  // Read every frame by the shop and the chest room: a pointer and a flag.
  bool IsRewardedReady() const { return _rewarded != nullptr && _rewarded->IsAdReady(); }
  bool IsInterstitialReady() const { return _interstitial != nullptr && _interstitial->IsAdReady(); }
  bool IsDisplayingBanner() const { return _displayingBanner; }
  // At least timeBetweenAds seconds of GameTimer time since the last pacing reset.
  bool IsConditionalDisplay() const;

  Platform::Promise<bool> DisplayInterstitial(const std::string& location, bool conditionalDisplay,
                                              bool loadingScreen);
  // The promise: shown and closed cleanly. The reward comes only through the callback.
  Platform::Promise<bool> DisplayRewarded(const std::string& location, RewardedCallback rewardedCallback,
                                          bool loadingScreen);
  Platform::Promise<bool> DisplayBanner();
  Platform::Promise<bool> ReDisplayBanner();
  void HideBanner(bool saveIfWasDisplaying);
  void ResetCounter();

  // "[<provider name>]: <method> => <message>" under the Ads source.
  void LogMessage(const std::string& method, const std::string& message) const;

  // Static events (every provider callback re-raised; RewardedRewarded once both the reward and
  // the close of the current rewarded ad have come).
  static Platform::Event<> OnManagerInitialized;
  static ErrorEvent InterstitialLoaded;
  static Platform::Event<> InterstitialStarted;
  static ErrorEvent InterstitialClosed;
  static ErrorEvent RewardedLoaded;
  static Platform::Event<> RewardedStarted;
  static ErrorEvent RewardedClosed;
  static Platform::Event<const std::string&> RewardedRewarded;
  static ErrorEvent BannerLoaded;
  static Platform::Event<> BannerShown;
  static ErrorEvent BannerHidden;

  // The provider reported a successful start to this manager.
  bool HasBeenInit() const { return _hasBeenInit; }
  const std::shared_ptr<IAdsProvider>& Provider() const { return _adsProvider; }
  // The mechanism of a type, or null before the provider was chosen.
  AdType::AdTypeMechanism* Mechanism(AD_TYPE type) const;
  float LastTimeAdsSeen() const { return lastTimeAdsSeen; }

  // Every concrete provider implementation the program contains, by full name.
  static std::vector<const Platform::TypeInfo*> GetTypesOfAdsProvider();
#ifdef PARVENZA_TEST_HOOKS
  // Tests: the implementations GetTypesOfAdsProvider gives instead of the registry's (nullptr: the registry).
  static void SetProviderTypesForTests(const std::vector<const Platform::TypeInfo*>* types);
  // Tests: clears the static events and the provider types given for tests.
  static void ResetForTests();
#endif

 private:
  void DefineProvider();
  void DefineFallback();
  void BindToProviderEvents();
  void BindToFallbackEvents();
  void SetUserConsent();
  void SubInit();
  void InitFinalization();
  void RaiseInitialized();
  // Removes every subscription, stops the timers and drops provider and mechanisms.
  void Teardown();

  void OnProviderInitialized(bool success);
  void OnBannerLoaded(const std::string& error);
  void OnBannerHidden(const std::string& error);
  void OnBannerShown();
  void OnInterstitialLoaded(const std::string& error);
  void OnInterstitialClosed(const std::string& error);
  void OnInterstitialStarted();
  void OnRewardedLoaded(const std::string& error);
  void OnRewardedStarted();
  void OnRewardedPresenting();
  void OnRewardedClosed(const std::string& error);
  void OnProviderRewardedRewarded();
  void OnRewardedRewarded(const std::string& location);
  void OnNoAdsEnabled();

  // One rewarded show: the request that opened it and what the provider has told of it.
  struct RewardedShow {
    std::string location;
    RewardedCallback callback;  // taken when it runs: once per show
    bool wasRewarded = false;
    bool wasClosed = false;
    float closeEventTime = -1;  // GameTimer seconds of a clean close without reward; -1: none
    std::shared_ptr<Selvik::Shell::Sequence> skippedSequence;
  };
  // The newest show not closed yet (on screen), or null.
  RewardedShow* RewardedOnScreen() const;
  RewardedShow* RewardTarget() const;
  RewardedShow* CloseTarget() const;
  // Raises RewardedRewarded for the show, then runs its callback if it has not run.
  void PayRewarded(RewardedShow& show);
  // Drops shows nothing can reach any more (see the .cpp).
  void PruneRewardedShows();

  std::shared_ptr<Ads::AdsConfigProvider> _adsConfigProvider;
  std::shared_ptr<IAdsProvider> _adsProvider;
  std::shared_ptr<IAdsProvider> _fallbackProvider;
  std::map<AD_TYPE, std::shared_ptr<AdType::AdTypeMechanism>> providerMechanisms;
  bool _displayingBanner = false;
  bool _wasDisplayingBanner = false;
  std::string _lastLocationRewarded;
  // The show whose display the rewarded mechanism holds and has not put on screen yet.
  std::unique_ptr<RewardedShow> _requestedRewarded;
  // Shows put on screen, oldest first, while a reward or a close may still reach them.
  std::deque<std::unique_ptr<RewardedShow>> _rewardedShows;
  bool _hasBeenInit = false;
  float lastTimeAdsSeen = 0;

  // The mechanisms of providerMechanisms, for the readiness questions.
  AdType::AdTypeMechanism* _rewarded = nullptr;
  AdType::AdTypeMechanism* _interstitial = nullptr;
  AdType::AdTypeMechanism* _banner = nullptr;
  std::vector<std::function<void()>> _unsubscribe;
  AdsConsent::Subscription _consentSubscription;
  // Promise continuations and timers hold this weakly; a new one at each start.
  std::shared_ptr<bool> _alive;
};

}  // namespace Selvik::Services::Monetization::Ads
