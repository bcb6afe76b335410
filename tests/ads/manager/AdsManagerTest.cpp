/*
 * Drives the ads manager from start-up to destruction against a scripted ad SDK and a hand-stepped
 * clock. A test scripts the SDK's answers, starts the services through the fixture, requests an ad
 * and steps time; the results are then read from the returned promises, the reward callbacks, the
 * static events, the analytics events and the SDK's call log. Scripts, settings and type overrides
 * have to be in place before the start or the show that uses them. Much of this state is static,
 * so tests that loop over cases reset the engine and run SetUp again for each one.
 */
#include "ads/manager/AdsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "ads/manager/AdsConfigProvider.h"
#include "ads/manager/AdsConsent.h"
#include "ads/manager/BannerBackgroundBehaviour.h"
#include "ads/mediation/IronSourceProvider.h"
#include "ads/noads/NoAdsManager.h"
#include "core/persistence/DataCache.h"
#include "core/runtime/GameTimer.h"
#include "core/services/ServicesManager.h"
#include "platform/GeoBridge.h"
#include "platform/SdkMediation.h"
#include "services/consent/GDPRManager.h"
#include "platform/UI.h"
#include "tests/ads/manager/AdsTest.h"

namespace {

using Platform::LogLevel;
using Platform::Promise;
using Platform::SdkAnswer;
using Platform::SdkMediation;
using Platform::SdkShowStep;
using Selvik::NoAds::NoAdsManager;
using Selvik::Services::ServiceStatus;
using Selvik::Services::ServicesManager;
using Selvik::Shell::GameTimer;
using namespace Selvik::Services::Monetization::Ads;
using Strings = std::vector<std::string>;

// Logged by the services registry, not by the manager, so finding it proves that the registry
// heard of the success.
constexpr const char* kAdsInitialised = "[ServicesManager] Service Selvik.Services.Monetization.Ads.AdsManager Init with success.";

class AdsManagerTest : public AdsTest {
 protected:
  // Starts the services and lets the SDK's first rewarded video arrive.
  AdsManager& StartReady() {
    AdsManager& ads = StartAds();
    // The rewarded video arrives one frame after the start. Without this step a rewarded request
    // with no loading screen would be answered false.
    Step();
    // Drops the events of the start-up, so that later counts begin at zero.
    ClearEvents();
    return ads;
  }
  int CountEvents(const std::string& key) const {
    const Strings events = Events();
    return static_cast<int>(std::count(events.begin(), events.end(), key));
  }
  // Gives -1000 both for a missing parameter and for one that is not a float. The same number
  // marks "no delay expected" in the reward table, far from any delay those cases can produce.
  static float FloatParameter(const AdsTesting::ReceivedEvent& event, const std::string& key) {
    const auto* value = event.parameters.Get(key);
    const float* number = value ? value->If<float>() : nullptr;
    return number ? *number : -1000.f;
  }
  // Looks at root objects only; an object placed under a parent is not counted.
  static int ObjectsNamed(const std::string& name) {
    const auto roots = Platform::Engine::RootObjects();
    return static_cast<int>(
        std::count_if(roots.begin(), roots.end(), [&](Platform::SceneObject* object) { return object->Name() == name; }));
  }
};

// ---- Start-up ----------------------------------------------------------------------------------

TEST_F(AdsManagerTest, StartsTheProviderAfterPassingTheConsent) {
  StartAds();
  Strings calls;
  for (const auto& call : SdkMediation::Calls()) calls.push_back(call.operation + "(" + call.arguments + ")");
  // Must hold before the next line, which would otherwise step past the end of a shorter vector.
  ASSERT_GE(calls.size(), 3u);
  // The order is the point: the SDK has to know the consent before it is initialised. Calls after
  // these three are left open.
  EXPECT_EQ(Strings(calls.begin(), calls.begin() + 3),
            (Strings{"setConsent(False)", "init(test-app-key)", "shouldTrackNetworkState(True)"}));
  EXPECT_TRUE(Ads().HasBeenInit());
  EXPECT_TRUE(ServicesManager::Instance()->IsInitialized());
  const Strings events = Events("Other");
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "initialize ad provider");
  // The same event is sent twice, once when the provider's start begins and once when it ends, and
  // only the "state" parameter tells them apart.
  EXPECT_EQ(Provider("Other").events[0].parameters.Get("state")->ToString(), "START");
  EXPECT_EQ(Provider("Other").events[1].parameters.Get("state")->ToString(), "DONE");
  EXPECT_EQ(Provider("Other").events[1].parameters.Get("provider name")->ToString(), "IRONSOURCE");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ads]: [IRONSOURCE]: ProviderInitialized => success : True"));
}

TEST_F(AdsManagerTest, WithPreloadingInitialisesDuringTheProviderStartAnswer) {
  int managerInitialised = 0;
  // Added before the start because the event is raised inside StartAds, before any time is
  // stepped.
  AdsManager::OnManagerInitialized.Add([&] { ++managerInitialised; });
  AdsManager& ads = StartAds();
  EXPECT_EQ(managerInitialised, 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, kAdsInitialised));
  EXPECT_TRUE(ads.IsInterstitialReady());  // answered at once
  EXPECT_FALSE(ads.IsRewardedReady());     // the SDK's own load comes next frame
  Step();
  EXPECT_TRUE(ads.IsRewardedReady());
}

TEST_F(AdsManagerTest, PreloadingAndWaitingWaitsForTheLoad) {
  WriteAdsSettings(R"({"adMobAndroidId": "id", "rewardedPreloadingType": "PRELOADING_AND_WAITING"})",
                   R"({"androidAppKey": "key"})");
  // The load is answered after 3 s. At 2.9 s the registry must still be waiting, and at 3.1 s it
  // must be done, which shows that the load and not the provider's start completes the service in
  // this mode.
  SdkMediation::ScriptRewardedLoad(SdkAnswer::After(3));
  StartAds();
  EXPECT_FALSE(ServicesManager::Instance()->IsInitialized());
  Step(2.9);
  EXPECT_FALSE(ServicesManager::Instance()->IsInitialized());
  Step(0.2);
  EXPECT_TRUE(ServicesManager::Instance()->IsInitialized());
  EXPECT_TRUE(capture.Contains(LogLevel::Info, kAdsInitialised));
}

TEST_F(AdsManagerTest, WaitedLoadThatNeverAnswersLeavesTheRegistryToItsTimeOutYetTheManagerWorks) {
  WriteAdsSettings(R"({"adMobAndroidId": "id", "rewardedPreloadingType": "PRELOADING_AND_WAITING"})",
                   R"({"androidAppKey": "key"})");
  // With no answer to the load, the manager does not report its success to the registry, and the
  // registry gives up on it after 10 s. Giving up concerns the registry alone: the provider did
  // start, so an interstitial still shows.
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  AdsManager& ads = StartAds();
  Step(10.1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[ServicesManager] Timeout error: Failed to Init async service of type "
                                                "Selvik.Services.Monetization.Ads.AdsManager."));
  EXPECT_TRUE(ServicesManager::Instance()->IsInitialized());
  EXPECT_TRUE(ads.DisplayInterstitial("end game", false, false).Value());
}

TEST_F(AdsManagerTest, ListenerOfTheInitialisedEventsIsServedAtOnce) {
  // Starts out as a resolved false, so the true expected at the end can only come from the request
  // made inside the listener. That request succeeds only if the manager is fully usable by the
  // time the event is raised.
  Promise<bool> shown = Promise<bool>::Resolved(false);
  AdsManager::OnManagerInitialized.Add([&] {
    shown = ServicesManager::Instance()->GetService<AdsManager>()->DisplayInterstitial("end game", false, false);
  });
  StartAds();
  EXPECT_TRUE(shown.IsResolved());
  EXPECT_TRUE(shown.Value());
}

TEST_F(AdsManagerTest, ListenerThatThrowsTurnsTheInitialisationIntoAFailure) {
  AdsManager ads;
  std::vector<ServiceStatus> statuses;
  ads.OnInitialized.Add([&](Selvik::Services::IServiceAsync*, ServiceStatus status) { statuses.push_back(status); });
  AdsManager::OnManagerInitialized.Add([] { throw std::runtime_error("boom"); });
  EXPECT_EQ(ads.Init(), ServiceStatus::IN_PROGRESS);
  // Both statuses arrive during Init. Success is announced first, then the listener throws, and
  // the exception is turned into a second announcement. A listener of OnInitialized must therefore
  // cope with being called twice for one Init.
  EXPECT_EQ(statuses, (std::vector<ServiceStatus>{ServiceStatus::SUCCESS, ServiceStatus::FAILURE}));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[AdsManager] Initialisation could not complete: boom"));
  EXPECT_TRUE(ads.HasBeenInit());  // usable all the same
}

// Whatever the cause, a manager that did not initialise must answer each request with a resolved
// false and report nothing ready. No request may stay pending, since no later event would settle
// it.
TEST_F(AdsManagerTest, ConfigurationProblemsLeaveTheManagerUninitialised) {
  const Platform::TypeInfo* bridge = Platform::TypeRegistry::Find(Provider::IronSourceProvider::kFullName);
  // An empty list stands for a build with no bridge, while a null pointer in the table below keeps
  // the regular type lookup.
  const std::vector<const Platform::TypeInfo*> none;
  struct Case {
    const char* name;
    const char* adsConfig;
    const char* ironSource;
    const std::vector<const Platform::TypeInfo*>* providers;
    LogLevel level;
    const char* line;
    bool sdkStarted;
  };
  const std::vector<Case> cases = {
      {"no AdMob id", "{}", R"({"androidAppKey": "key"})", nullptr, LogLevel::Error,
       "Failed to Init service of type Selvik.Services.Monetization.Ads.AdsManager. ADS CONFIG : NO ADMOB ID FOUND FOR "
       "ANDROID. PLEASE SETUP YOUR ADS CONFIG CORRECTLY :)",
       false},
      {"no bridge", R"({"adMobAndroidId": "id"})", R"({"androidAppKey": "key"})", &none, LogLevel::Error,
       "YOU HAVE NO PROVIDER BRIDGE IMPORTED", false},
      {"no app key", R"({"adMobAndroidId": "id"})", R"({"androidAppKey": ""})", nullptr, LogLevel::Info,
       "[ads]: [IRONSOURCE]: ProviderInitialized => success : False", false},
  };
  // Makes sure that the bridge is really registered, so that the "no bridge" case owes its failure
  // to the empty list.
  ASSERT_NE(bridge, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::Engine::ResetForTests();
    SetUp();
    capture.Clear();
    // Comes after SetUp and before StartAds, so that the start reads the settings of this case.
    WriteAdsSettings(c.adsConfig, c.ironSource);
    AdsManager::SetProviderTypesForTests(c.providers);
    AdsManager& ads = StartAds();
    EXPECT_TRUE(capture.Contains(c.level, c.line));
    EXPECT_EQ(SdkMediation::CallCount("init") > 0, c.sdkStarted);
    EXPECT_FALSE(ads.HasBeenInit());
    EXPECT_FALSE(ads.DisplayInterstitial("end game", false, false).Value());
    EXPECT_FALSE(ads.DisplayRewarded("revive", [] {}, false).Value());
    EXPECT_FALSE(ads.DisplayBanner().Value());
    EXPECT_FALSE(ads.IsRewardedReady());
    EXPECT_FALSE(ads.IsInterstitialReady());
    // The override is static and points at a local vector, so it has to be removed before that
    // vector goes out of scope.
    AdsManager::SetProviderTypesForTests(nullptr);
  }
}

TEST_F(AdsManagerTest, FailedProviderStartIsReportedAndTheRegistryMovesOnAtItsTimeOut) {
  WriteAdsSettings(R"({"adMobAndroidId": "id"})", R"({"androidAppKey": ""})");
  StartAds();
  EXPECT_EQ(Provider("Other").events.back().parameters.Get("state")->ToString(), "FAILED");
  // A failed provider start does not release the registry at once; it goes on only when its 10 s
  // limit has passed, which is why 10.1 s are stepped.
  EXPECT_FALSE(ServicesManager::Instance()->IsInitialized());
  Step(10.1);
  EXPECT_TRUE(ServicesManager::Instance()->IsInitialized());
}

TEST_F(AdsManagerTest, MoreThanOneBridgeWarnsAndUsesTheFirst) {
  const Platform::TypeInfo* bridge = Platform::TypeRegistry::Find(Provider::IronSourceProvider::kFullName);
  // Listing one type twice is enough, since the warning depends on the number of entries.
  const std::vector<const Platform::TypeInfo*> two = {bridge, bridge};
  AdsManager::SetProviderTypesForTests(&two);
  AdsManager& ads = StartAds();
  EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                               "YOU HAVE MORE THAN ONE PROVIDER BRIDGE. Please be sure to clean you project. On device, "
                               "the provider that will be used is : Selvik.Services.Monetization.Ads.Provider.IronSourceProvider"));
  EXPECT_EQ(ads.Provider()->Name(), "IRONSOURCE");
}

TEST_F(AdsManagerTest, MissingMediationSettingsWarnAndTheProviderFailsToStart) {
  const std::vector<const Platform::TypeInfo*> none;
  // Leaves no mediation settings to be found. The lookup warns first, then the provider warns that
  // its own configuration is missing, and the start ends without an initialised manager.
  AdsConfigProvider::SetMediationConfigTypesForTests(&none);
  StartAds();
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Didn't find any mediation provider"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Couldn't retrieve configuration for IRONSOURCE"));
  EXPECT_FALSE(Ads().HasBeenInit());
}

// ---- Consent -----------------------------------------------------------------------------------

TEST_F(AdsManagerTest, WithoutConsentServiceTheConsentReadsAsNotGiven) {
  StartAds();
  EXPECT_EQ(SdkMediation::Consent(), false);
}

TEST_F(AdsManagerTest, AdsConsentChangesReachTheSdkAtOnce) {
  // The consent service as the manager sees it: accepted, and one listener slot.
  auto listener = std::make_shared<AdsConsent::Handler>();
  // The source is a pair: one function reads the current answer, the other stores the manager's
  // handler and returns a subscription that empties the slot when it ends. The slot is shared by
  // pointer, so the subscription can still clear it after this test's local is gone.
  AdsConsent::SetSourceForTests({[] { return std::optional<bool>(true); },
                                 [listener](AdsConsent::Handler handler) {
                                   *listener = std::move(handler);
                                   return AdsConsent::Subscription([listener] { *listener = nullptr; });
                                 }});
  AdsManager& ads = StartAds();
  EXPECT_EQ(SdkMediation::Consent(), true);
  // Calling an empty handler would throw, so the test stops here if the manager did not subscribe.
  ASSERT_TRUE(*listener);
  (*listener)(false);  // withdrawn: the SDK hears it in the same run
  EXPECT_EQ(SdkMediation::Consent(), false);
  EXPECT_EQ(SdkMediation::CallsOf("setConsent").back().arguments, "False");
  ads.Reset();  // the old subscription ends and the new start subscribes again
  // Shows the order inside Reset. Had the old subscription ended after the new one began, its
  // clean-up would have emptied the slot again.
  ASSERT_TRUE(*listener);
  // The new start asks the source afresh, and that still says accepted, so the false heard in
  // between is gone.
  EXPECT_EQ(SdkMediation::Consent(), true);
}

TEST_F(AdsManagerTest, ConsentServiceOutsideTheRegionGivesTheConsent) {
  StartAds(/*withConsent=*/true);
  // Looks at the first call, so the consent must be right from the start and not be corrected
  // later.
  EXPECT_EQ(SdkMediation::CallsOf("setConsent").front().arguments, "True");
}

TEST_F(AdsManagerTest, PlayerAnswersInsideTheRegionReachTheSdkInTheSameRun) {
  using namespace Selvik::Services::ExternalServices::GDPR;
  Platform::GeoBridge::Settings().isInEurope = true;
  auto stored = std::make_shared<UserData>();
  // The two purposes get opposite answers, so reading the wrong one would show up as true.
  stored->SetConsent("ANALYTICS", CONSENT_TYPE::ACCEPTED);
  stored->SetConsent("ADS", CONSENT_TYPE::DENIED);
  Selvik::Shell::DataCache::CacheOne(GDPRManager::CONSENT_CACHE_KEY, stored, -1, Selvik::Shell::TIME_UNIT::Milliseconds,
                                     true);
  // Drops what the cache holds in memory, so the consent service has to load the answers from
  // storage as it would after a restart.
  Selvik::Shell::DataCache::ResetForTests();
  StartAds(/*withConsent=*/true);
  EXPECT_EQ(SdkMediation::Consent(), false);
  auto& provider = *GDPRManager::Find()->Provider();
  provider.OnProviderChangedConsent().Invoke(CONSENT_TARGET::ADS, CONSENT_TYPE::ACCEPTED);
  EXPECT_EQ(SdkMediation::Consent(), true);
  provider.OnProviderChangedConsent().Invoke(CONSENT_TARGET::ANALYTICS, CONSENT_TYPE::DENIED);
  // One call came from the start and one from the accepted ADS answer, so the ANALYTICS change
  // must not have added a third.
  EXPECT_EQ(SdkMediation::CallCount("setConsent"), 2);  // another purpose does not concern the SDK
  provider.OnProviderChangedConsent().Invoke(CONSENT_TARGET::ADS, CONSENT_TYPE::DENIED);  // withdrawn
  EXPECT_EQ(SdkMediation::Consent(), false);
}

// ---- Interstitial pacing -----------------------------------------------------------------------

TEST_F(AdsManagerTest, PacedInterstitialWaitsForTheFirstPacingPeriodOfGameTime) {
  AdsManager& ads = StartReady();
  // The pacing period is 30 s of game time. Just past 29 s the paced request is refused, and one
  // more second lets the same request through.
  Step(29);
  EXPECT_FALSE(ads.DisplayInterstitial("end game", true, true).Value());
  EXPECT_TRUE(Events().empty());  // refused before the mechanism: nothing reported
  Step(1);
  EXPECT_TRUE(ads.DisplayInterstitial("end game", true, true).Value());
  EXPECT_EQ(Events().front(), "button clicked interstitial");
}

// Ten seconds before the pause count and the 60 s away do not, so the first request comes about 10
// s into a 30 s period. Another 20 s complete it. If time away counted, the first request would
// already succeed.
TEST_F(AdsManagerTest, TimeOutOfFocusDoesNotCountForPacing) {
  AdsManager& ads = StartReady();
  GameTimer::GetTime();
  Step(10);
  Platform::Engine::RaiseFocus(false);
  Step();
  Step(60);  // away
  Platform::Engine::RaiseFocus(true);
  Step();
  EXPECT_FALSE(ads.DisplayInterstitial("end game", true, false).Value());
  Step(20);
  EXPECT_TRUE(ads.DisplayInterstitial("end game", true, false).Value());
}

TEST_F(AdsManagerTest, CleanCloseRestartsPacingAndAFailedShowDoesNot) {
  AdsManager& ads = StartReady();
  Step(30);
  ASSERT_TRUE(ads.DisplayInterstitial("end game", true, false).Value());
  // The show ended cleanly within the call, so the time last seen is the present moment and the
  // period starts anew from here.
  EXPECT_FLOAT_EQ(ads.LastTimeAdsSeen(), GameTimer::GetTime());
  Step(29);
  EXPECT_FALSE(ads.DisplayInterstitial("end game", true, false).Value());
  Step(1);
  SdkMediation::ScriptInterstitialShow({SdkShowStep::ShowFailed({520, "broken"})});
  // Taken after the period has passed, to show that a failed show leaves the time untouched. The
  // player saw no ad, so the next paced request may go ahead at once, as IsConditionalDisplay
  // confirms.
  const float before = ads.LastTimeAdsSeen();
  EXPECT_FALSE(ads.DisplayInterstitial("end game", true, false).Value());
  EXPECT_FLOAT_EQ(ads.LastTimeAdsSeen(), before);
  EXPECT_TRUE(ads.IsConditionalDisplay());
}

TEST_F(AdsManagerTest, NoAdsFlagBlocksInterstitialsButNotRewarded) {
  AdsManager& ads = StartReady();
  // Set after the start, so the interstitial is refused by the flag and not for want of a loaded
  // ad. Rewarded videos are asked for by the player and stay available.
  NoAdsManager::EnableNoAds();
  EXPECT_FALSE(ads.DisplayInterstitial("end game", false, false).Value());
  int rewards = 0;
  EXPECT_TRUE(ads.DisplayRewarded("revive", [&] { ++rewards; }, false).Value());
  EXPECT_EQ(rewards, 1);
}

// ---- Rewarded ----------------------------------------------------------------------------------

struct RewardOrder {
  const char* name;
  Platform::SdkShowScript script;
  double runFor;           // seconds stepped after the show
  bool displayResult;      // the display's promise
  int callbacks;           // runs of the placement's callback
  int successDisplays;     // "success display rewarded" events
  int skipped;             // "skipped rewarded" events
  float firstDelay;        // "rewardedEventDelay" of the first success display (-1000: none)
  int rewardedRaised;      // static RewardedRewarded
};

// A reward and the close of its show can come in either order, or one of them not at all. The
// callback needs both: the reward earns it and the close, clean or with an error, releases it.
TEST_F(AdsManagerTest, RewardIsPaidExactlyOnceWhateverTheOrderOfRewardAndClose) {
  // The delay is the reward's time less the close's time, or -1 when the reward came first.
  // Closing at 1 s and rewarding at 3 s gives 2 with no skipped report. Rewarding at 8 s gives 7,
  // and the report has gone out by then, 5 s after the close, yet the callback is still paid. A
  // reward without a close is reported as a display but pays nothing.
  const std::vector<RewardOrder> orders = {
      {"reward, then clean close", {SdkShowStep::Started(), SdkShowStep::Rewarded(1), SdkShowStep::Closed(2)}, 10, true, 1,
       1, 0, -1, 1},
      {"clean close, reward within 5 s", {SdkShowStep::Started(), SdkShowStep::Closed(1), SdkShowStep::Rewarded(3)}, 10,
       true, 1, 1, 0, 2, 1},
      {"clean close, reward after 5 s", {SdkShowStep::Closed(1), SdkShowStep::Rewarded(8)}, 10, true, 1, 1, 1, 7, 1},
      {"clean close, no reward", {SdkShowStep::Started(), SdkShowStep::Closed(1)}, 10, true, 0, 0, 1, -1000, 0},
      {"failed show, no reward", {SdkShowStep::ShowFailed({509, "no video"}, 1)}, 10, false, 0, 0, 0, -1000, 0},
      {"reward, then close with error", {SdkShowStep::Rewarded(1), SdkShowStep::ShowFailed({520, "crash"}, 2)}, 10, false,
       1, 1, 0, -1, 1},
      {"a second reward after the callback ran", {SdkShowStep::Rewarded(1), SdkShowStep::Closed(2), SdkShowStep::Rewarded(3)},
       10, true, 1, 2, 0, -1, 2},
      {"reward, no close", {SdkShowStep::Rewarded(1)}, 10, false, 0, 1, 0, -1, 0},
  };
  for (const RewardOrder& order : orders) {
    SCOPED_TRACE(order.name);
    Platform::Engine::ResetForTests();
    SetUp();
    capture.Clear();
    AdsManager& ads = StartReady();
    // Without a ready video the script would not be played, and each check below would fail for a
    // misleading reason.
    ASSERT_TRUE(ads.IsRewardedReady());
    int callbacks = 0;
    int raised = 0;
    std::vector<std::string> closedErrors;
    AdsManager::RewardedRewarded.Add([&](const std::string& location) {
      ++raised;
      EXPECT_EQ(location, "revive");
    });
    AdsManager::RewardedClosed.Add([&](const std::string& error) { closedErrors.push_back(error); });
    SdkMediation::ScriptRewardedShow(order.script);
    Promise<bool> shown = ads.DisplayRewarded("revive", [&] { ++callbacks; }, true);
    // Ten seconds become 40 steps of a quarter second. Small steps matter because a delay is only
    // as exact as the step in which a callback arrives.
    for (int i = 0; i < static_cast<int>(order.runFor * 4); ++i) Step(0.25);
    // A display that should not succeed may be resolved with false, as after a failed show, or
    // still be pending, as when the close never comes. Value is read only once the promise is
    // resolved.
    if (order.displayResult)
      EXPECT_TRUE(shown.IsResolved() && shown.Value());
    else
      EXPECT_FALSE(shown.IsResolved() && shown.Value());
    EXPECT_EQ(callbacks, order.callbacks);
    EXPECT_EQ(CountEvents("success display rewarded"), order.successDisplays);
    EXPECT_EQ(CountEvents("skipped rewarded"), order.skipped);
    EXPECT_EQ(raised, order.rewardedRaised);
    if (order.successDisplays > 0) {
      const auto& events = Provider("Amplitude").events;
      // Takes the first such event and not the last, because a second reward sends another one.
      auto first = std::find_if(events.begin(), events.end(),
                                [](const AdsTesting::ReceivedEvent& e) { return e.key == "success display rewarded"; });
      ASSERT_NE(first, events.end());
      // The parameter's name reaches the provider in lower case. The tolerance is just over one
      // step of 0.25 s.
      EXPECT_NEAR(FloatParameter(*first, "rewardedeventdelay"), order.firstDelay, 0.26);
    }
  }
}

TEST_F(AdsManagerTest, RewardRestartsPacing) {
  AdsManager& ads = StartReady();
  // Moves past the 30 s period first, so the closed gate seen below can only be the reward's
  // doing.
  Step(40);
  ads.DisplayRewarded("revive", [] {}, false);
  EXPECT_FLOAT_EQ(ads.LastTimeAdsSeen(), GameTimer::GetTime());
  EXPECT_FALSE(ads.IsConditionalDisplay());
}

TEST_F(AdsManagerTest, SkippedIsReportedAfterFiveSecondsOfScaledTimeAtThePlacementOfTheClose) {
  AdsManager& ads = StartReady();
  // An immediate close with no reward starts the wait for a late one. At its end the display is
  // reported as skipped.
  SdkMediation::ScriptRewardedShow({SdkShowStep::Closed()});
  Platform::Time::SetTimeScale(0.5);
  ads.DisplayRewarded("more keys", [] {}, false);
  ads.DisplayRewarded("shop skin", [] {}, false);  // the next request does not move the pending report
  StepFrames(39, 0.25);                            // 9.75 s of real time: 4.875 s scaled
  EXPECT_EQ(CountEvents("skipped rewarded"), 0);
  // Brings the total to 10.25 s of real time, which is 5.125 s scaled and so just past the limit.
  StepFrames(2, 0.25);
  ASSERT_EQ(CountEvents("skipped rewarded"), 1);
  EXPECT_EQ(Last("skipped rewarded").parameters.Get("location")->ToString(), "more keys");
}

TEST_F(AdsManagerTest, OnlyTheLastCallbackOfAPlacementRuns) {
  // The start-up load stays unanswered, so StartReady returns here without a video.
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  AdsManager& ads = StartReady();
  int first = 0;
  int second = 0;
  EXPECT_FALSE(ads.DisplayRewarded("shop skin", [&] { ++first; }, false).Value());  // no video yet
  // Announces a video by hand, since the scripted load will not. The second request can then show
  // it, and its callback takes the place of the one left by the refused request.
  SdkMediation::Emit({Platform::SdkCallback::RewardedVideoAvailabilityChanged, {}, true, {}});
  EXPECT_TRUE(ads.DisplayRewarded("shop skin", [&] { ++second; }, false).Value());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AdsManagerTest, LateRewardAfterACleanCloseStillPaysTheCallback) {
  AdsManager& ads = StartReady();
  int first = 0;
  SdkMediation::ScriptRewardedShow({SdkShowStep::Closed()});
  ads.DisplayRewarded("revive", [&] { ++first; }, false);
  StepFrames(10, 1);  // the skipped report comes and goes; the callback stays stored
  // Comes about 10 s after the close, well past the 5 s at which the display is reported as
  // skipped. That report must not discard the callback, or a reward the player earned would be
  // lost.
  SdkMediation::Emit({Platform::SdkCallback::RewardedVideoAdRewarded, {}, false, "x"});
  EXPECT_EQ(first, 1);
}

// The second request joins the running display: it is reported as a click and shares the outcome,
// so both promises become true, but it opens no show of its own. Sharing the outcome does not mean
// sharing the reward.
TEST_F(AdsManagerTest, SecondRequestWhileADisplayIsUnderWayLeavesTheRewardToThePlacementThatShowedIt) {
  AdsManager& ads = StartReady();
  SdkMediation::ScriptRewardedShow({SdkShowStep::Started(), SdkShowStep::Rewarded(2), SdkShowStep::Closed(3)});
  int revive = 0;
  int skin = 0;
  std::vector<std::string> placements;
  AdsManager::RewardedRewarded.Add([&](const std::string& location) { placements.push_back(location); });
  Promise<bool> first = ads.DisplayRewarded("revive", [&] { ++revive; }, false);
  Step(1);
  Promise<bool> second = ads.DisplayRewarded("shop skin", [&] { ++skin; }, false);
  EXPECT_EQ(CountEvents("button clicked rewarded"), 2);
  EXPECT_EQ(SdkMediation::CallCount("showRewardedVideo"), 1);
  // Adds 3 s to the one already stepped, which takes the show past its reward at 2 s and its close
  // at 3 s.
  StepFrames(12, 0.25);
  EXPECT_TRUE(first.Value());
  EXPECT_TRUE(second.Value());
  EXPECT_EQ(revive, 1);
  EXPECT_EQ(skin, 0);
  EXPECT_EQ(placements, Strings{"revive"});
  EXPECT_EQ(Last("success display rewarded").parameters.Get("location")->ToString(), "revive");
  // The second request's callback was never stored: a later reward at "shop skin" finds nothing.
  AdsManager::RewardedRewarded.Invoke("shop skin");
  EXPECT_EQ(skin, 0);
}

// Two shows and the callbacks of each, played by hand on the SDK: "ask:<placement>" requests a
// rewarded ad (no loading screen), "reward", "close" and "fail" are the SDK's callbacks, "frame"
// lets the SDK's next video come. A callback of the SDK carries no show: the reward goes to the
// show on screen while it has none yet, else to the latest show still without one.
struct TwoShows {
  const char* name;
  const char* steps;
  std::vector<int> paid;  // callback runs per request, in request order
  Strings raised;         // static RewardedRewarded, in order
  Strings reported;       // "success display rewarded" placements, in order
};

TEST_F(AdsManagerTest, RewardGoesToTheShowThatEarnedItExactlyOnce) {
  // Raised and reported can differ in order, because a display is reported when its reward arrives
  // but raised when the reward is paid. With "shop" on screen, the first reward is reported for it
  // and waits for the close; the second goes to the closed "revive" and is paid at once. So "shop,
  // revive" are reported and "revive, shop" raised. Without "frame" after a close the next request
  // finds no video, so a late reward still belongs to the earlier show.
  const std::vector<TwoShows> cases = {
      {"reward, close", "ask:revive reward close", {1}, {"revive"}, {"revive"}},
      {"close, reward", "ask:revive close reward", {1}, {"revive"}, {"revive"}},
      {"close, no reward", "ask:revive close", {0}, {}, {}},
      {"reward, no close", "ask:revive reward", {0}, {}, {"revive"}},
      {"reward, failed close", "ask:revive reward fail", {1}, {"revive"}, {"revive"}},
      {"a second reward after the callback ran", "ask:revive reward close reward", {1}, {"revive", "revive"},
       {"revive", "revive"}},
      {"late reward after the next request", "ask:revive close ask:shop reward", {1, 0}, {"revive"}, {"revive"}},
      {"late reward after the next show", "ask:revive close frame ask:shop reward close reward", {1, 1},
       {"shop", "revive"}, {"shop", "revive"}},
      {"late reward while the next show is on screen", "ask:revive close frame ask:shop reward reward close", {1, 1},
       {"revive", "shop"}, {"shop", "revive"}},
      {"same placement, late reward of the first", "ask:revive close frame ask:revive reward close reward", {1, 1},
       {"revive", "revive"}, {"revive", "revive"}},
      {"same placement, the first never rewarded", "ask:revive close frame ask:revive reward close", {0, 1},
       {"revive"}, {"revive"}},
  };
  for (const TwoShows& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::Engine::ResetForTests();
    SetUp();
    capture.Clear();
    SdkMediation::SetDefaultRewardedShow({});  // the screen stays open until a close comes
    AdsManager& ads = StartReady();
    Strings raised;
    AdsManager::RewardedRewarded.Add([&](const std::string& location) { raised.push_back(location); });
    std::vector<int> paid;
    std::istringstream steps(c.steps);
    for (std::string step; steps >> step;) {
      if (step.rfind("ask:", 0) == 0) {
        // The callback keeps this index and a reference to the vector, not a reference to the
        // element, because a later request makes the vector grow and may move its contents.
        const std::size_t request = paid.size();
        paid.push_back(0);
        ads.DisplayRewarded(step.substr(4), [&paid, request] { ++paid[request]; }, false);
      } else if (step == "reward") {
        SdkMediation::Emit({Platform::SdkCallback::RewardedVideoAdRewarded, {}, false, "DefaultRewardedVideo"});
      } else if (step == "close") {
        SdkMediation::Emit({Platform::SdkCallback::RewardedVideoAdClosed, {}, false, {}});
      } else if (step == "fail") {
        SdkMediation::Emit({Platform::SdkCallback::RewardedVideoAdShowFailed, {520, "crash"}, false, {}});
      } else if (step == "frame") {
        Step();
      } else {
        // Ends the whole test, so a mistyped step cannot pass as one that did nothing.
        FAIL() << "unknown step " << step;
      }
    }
    Strings reported;
    for (const auto& event : Provider("Amplitude").events)
      if (event.key == "success display rewarded") reported.push_back(event.parameters.Get("location")->ToString());
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(raised, c.raised);
    EXPECT_EQ(reported, c.reported);
  }
}

// A new request can come from inside the code that settles the old show. It must neither join the
// show that is ending nor have its callback run by the reward being settled, whichever of the two
// hooks it comes from.
TEST_F(AdsManagerTest, RequestMadeWhileTheRewardIsSettledIsAShowOfItsOwn) {
  for (const bool fromCallback : {false, true}) {
    SCOPED_TRACE(fromCallback ? "asked again from the reward callback" : "asked again from the display's continuation");
    Platform::Engine::ResetForTests();
    SetUp();
    // With the loading screen a request waits for a video. The second request needs that, as the
    // next video is not there yet when it is made.
    AdsConfigProvider::Instance()->SetLoadingScreenTemplate(Platform::SceneObject::CreateTemplate("LoadingScreen"));
    AdsManager& ads = StartReady();
    int first = 0;
    int second = 0;
    Promise<bool> again = Promise<bool>::Resolved(false);
    // Defined before the first request because both hooks below use it; the flag decides which of
    // them really asks.
    auto askAgain = [&] { again = ads.DisplayRewarded("revive", [&] { ++second; }, true); };
    SdkMediation::ScriptRewardedShow({SdkShowStep::Started(), SdkShowStep::Rewarded(0.5), SdkShowStep::Closed(1)});
    Promise<bool> shown = ads.DisplayRewarded("revive", [&] {
      ++first;
      if (fromCallback) askAgain();
    }, true);
    shown.Then([&](bool) {
      if (!fromCallback) askAgain();
    });
    // Covers the reward at 0.5 s and the close at 1 s, so the first show is settled and the second
    // request is made within this step.
    Step(1);
    EXPECT_TRUE(shown.IsResolved() && shown.Value());
    EXPECT_EQ(first, 1);
    Step();  // the SDK's next video, shown behind the loading screen
    EXPECT_TRUE(again.IsResolved() && again.Value());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Two calls prove that the second request got a show of its own and did not just share the
    // first one's result.
    EXPECT_EQ(SdkMediation::CallCount("showRewardedVideo"), 2);
  }
}

TEST_F(AdsManagerTest, ShowWhoseCloseNeverComesGivesWayToTheNextRequest) {
  AdsManager& ads = StartReady();
  SdkMediation::ScriptRewardedShow({SdkShowStep::Started(), SdkShowStep::Rewarded(1)});  // no close
  int revive = 0;
  int skin = 0;
  Promise<bool> shown = ads.DisplayRewarded("revive", [&] { ++revive; }, false);
  StepFrames(2, 1);
  // Soon after the show began a request joins it.
  Promise<bool> joined = ads.DisplayRewarded("shop skin", [&] { ++skin; }, false);
  // Two seconds after its start the show still holds the rewarded type, so this request waits for
  // that show's outcome.
  EXPECT_TRUE(joined.IsPending());
  StepFrames(60, 1);
  // Long after, the show no longer holds the rewarded type: the request is one of its own.
  Promise<bool> next = ads.DisplayRewarded("shop skin", [&] { ++skin; }, false);
  EXPECT_TRUE(shown.IsResolved() && !shown.Value());
  EXPECT_TRUE(next.IsResolved() && !next.Value());  // no video: the SDK gives the next after a close
  // The reward came long ago, but without a close it is not paid, and giving way to another
  // request does not pay it either.
  EXPECT_EQ(revive, 0);
  // The close comes after all: the show that earned the reward is paid, once.
  SdkMediation::Emit({Platform::SdkCallback::RewardedVideoAdClosed, {}, false, {}});
  EXPECT_EQ(revive, 1);
  EXPECT_EQ(skin, 0);
  Step();
  EXPECT_TRUE(ads.DisplayRewarded("shop skin", [&] { ++skin; }, false).Value());
  EXPECT_EQ(revive, 1);
  // Exactly one run from three requests: neither the one that joined nor the one that found no
  // video left a callback that runs later.
  EXPECT_EQ(skin, 1);
}

TEST_F(AdsManagerTest, RewardedRequestBeforeInitialisationAnswersFalseAndStoresNothing) {
  WriteAdsSettings(R"({"adMobAndroidId": "id"})", R"({"androidAppKey": ""})");
  AdsManager& ads = StartAds();
  int rewards = 0;
  EXPECT_FALSE(ads.DisplayRewarded("revive", [&] { ++rewards; }, true).Value());
  // Raises the reward event by hand. A callback stored by the refused request would run here.
  AdsManager::RewardedRewarded.Invoke("revive");
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsManagerTest, RewardedBehindTheLoadingScreenWaitsForTheVideo) {
  SdkMediation::ScriptRewardedLoad(SdkAnswer::After(1.5));
  AdsConfigProvider::Instance()->SetLoadingScreenTemplate(Platform::SceneObject::CreateTemplate("LoadingScreen"));
  // Uses StartAds without a further step, so that the request is made while the video is still
  // loading. The load takes 1.5 s, which the two steps below reach exactly.
  AdsManager& ads = StartAds();
  int rewards = 0;
  Promise<bool> shown = ads.DisplayRewarded("free chest room", [&] { ++rewards; }, true);
  EXPECT_EQ(ObjectsNamed("LoadingScreen"), 1);
  Step(1);
  EXPECT_TRUE(shown.IsPending());
  Step(0.5);
  EXPECT_TRUE(shown.IsResolved() && shown.Value());
  EXPECT_EQ(rewards, 1);
  // The display is answered first and the loading screen is gone a frame later, so its absence can
  // be checked only after another step.
  Step();
  EXPECT_EQ(ObjectsNamed("LoadingScreen"), 0);
}

// ---- Banner ------------------------------------------------------------------------------------

TEST_F(AdsManagerTest, BannerShowsAndHides) {
  AdsManager& ads = StartReady();
  Promise<bool> shown = ads.DisplayBanner();
  EXPECT_TRUE(ads.IsDisplayingBanner());
  EXPECT_TRUE(SdkMediation::IsBannerVisible());
  // A banner's promise covers its whole time on screen, so it stays pending while the banner is
  // shown. Hiding it from the game's side answers false.
  EXPECT_TRUE(shown.IsPending());
  ads.HideBanner(true);
  EXPECT_FALSE(ads.IsDisplayingBanner());
  EXPECT_FALSE(SdkMediation::IsBannerVisible());
  EXPECT_FALSE(shown.Value());
  EXPECT_TRUE(ads.ReDisplayBanner().IsPending());
  EXPECT_TRUE(SdkMediation::IsBannerVisible());
  // Showing the saved banner again makes it visible without a second load.
  EXPECT_EQ(SdkMediation::CallCount("loadBanner"), 1);
}

TEST_F(AdsManagerTest, NoAdsFlagRefusesTheBannerAndHidesAShownOne) {
  AdsManager& ads = StartReady();
  NoAdsManager::EnableNoAds();
  EXPECT_FALSE(ads.DisplayBanner().Value());
  EXPECT_FALSE(ads.IsDisplayingBanner());
  NoAdsManager::DisableNoAds();
  Promise<bool> shown = ads.DisplayBanner();
  // Raised while a banner is on screen: the manager hides it at once and answers its display
  // false. The hidden banner cannot be brought back while the flag is set.
  NoAdsManager::EnableNoAds();
  EXPECT_FALSE(ads.IsDisplayingBanner());
  EXPECT_FALSE(SdkMediation::IsBannerVisible());
  EXPECT_FALSE(shown.Value());
  EXPECT_FALSE(ads.ReDisplayBanner().Value());
  NoAdsManager::DisableNoAds();  // shows nothing by itself
  EXPECT_FALSE(SdkMediation::IsBannerVisible());
}

// The argument of HideBanner decides whether ReDisplayBanner has anything to show. After false it
// is answered with false at once, and only a new DisplayBanner brings the banner back.
TEST_F(AdsManagerTest, HidingWithoutSavingForgetsTheBanner) {
  AdsManager& ads = StartReady();
  ads.DisplayBanner();
  ads.HideBanner(false);
  EXPECT_FALSE(ads.ReDisplayBanner().Value());
  ads.DisplayBanner();
  ads.HideBanner(true);
  ads.HideBanner(true);  // hiding a hidden banner keeps the memory
  EXPECT_TRUE(ads.ReDisplayBanner().IsPending());
}

TEST_F(AdsManagerTest, BannerHiddenWhileItLoadsNeverComesOnScreen) {
  SdkMediation::ScriptBannerLoad(SdkAnswer::After(2));
  AdsManager& ads = StartReady();
  Promise<bool> shown = ads.DisplayBanner();
  Step(1);
  ads.HideBanner(true);
  // Reaches 3 s, past the end of the 2 s load. The finished load must not bring up a banner that
  // was hidden at 1 s.
  Step(2);
  EXPECT_TRUE(SdkMediation::IsBannerLoaded());
  // Asks for no visibility change at all, so a banner that flashed up and was hidden again would
  // fail too.
  EXPECT_TRUE(SdkMediation::BannerVisibilityChanges().empty());
  EXPECT_EQ(SdkMediation::CallCount("displayBanner"), 0);
  EXPECT_TRUE(shown.IsResolved());
  EXPECT_FALSE(shown.Value());
}

TEST_F(AdsManagerTest, SdkHidingTheBannerAnswersItsDisplayTrue) {
  AdsManager& ads = StartReady();
  Promise<bool> shown = ads.DisplayBanner();
  // The two callbacks are a full showing that the SDK itself ends. That counts as a display that
  // ran its course and answers true, unlike a call to HideBanner.
  SdkMediation::Emit({Platform::SdkCallback::BannerAdScreenPresented, {}, false, {}});
  SdkMediation::Emit({Platform::SdkCallback::BannerAdScreenDismissed, {}, false, {}});
  EXPECT_TRUE(shown.IsResolved() && shown.Value());
  EXPECT_EQ(CountEvents("success display banner"), 1);
}

TEST_F(AdsManagerTest, BannerBackgroundFollowsTheBanner) {
  auto* canvas = Platform::SceneObject::Create("Canvas");
  canvas->AddComponent<Platform::Canvas>();
  auto* image = Platform::SceneObject::Create("BannerBackground", canvas)->AddComponent<Platform::Graphic>();
  // Starts hidden, so the active state seen later must come from the banner being shown.
  image->Owner()->SetActive(false);
  // The behaviour sits on an object of its own, apart from the image it switches on and off;
  // sharing one object is reported as a mistake.
  Platform::SceneObject::Create("BannerBackgroundHolder")->AddComponent<BannerBackgroundBehaviour>(image);
  AdsManager& ads = StartReady();
  ads.DisplayBanner();
  EXPECT_TRUE(image->Owner()->ActiveSelf());
  ads.HideBanner(true);
  EXPECT_FALSE(image->Owner()->ActiveSelf());
}

TEST_F(AdsManagerTest, BannerBackgroundWithoutImageOrOnItsOwnImageIsReported) {
  auto* holder = Platform::SceneObject::Create("Holder");
  auto* image = holder->AddComponent<Platform::Graphic>();
  holder->AddComponent<BannerBackgroundBehaviour>(image);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "BannerBackgroundBehaviour : Do not use the same object to host the Background Image"));
  auto* empty = Platform::SceneObject::Create("Empty")->AddComponent<BannerBackgroundBehaviour>();
  // The missing image is reported when the component is activated, so the check has to follow this
  // call.
  empty->SetActive(true);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "BannerBackgroundBehaviour : You forgot to link the Background image"));
}

// ---- Lifetime ----------------------------------------------------------------------------------

TEST_F(AdsManagerTest, SecondManagerAfterTheFirstIsGoneFinishesItsStart) {
  {
    AdsManager first;
    first.Init();
    ASSERT_TRUE(first.HasBeenInit());
  }
  AdsManager second;
  std::vector<ServiceStatus> statuses;
  second.OnInitialized.Add([&](Selvik::Services::IServiceAsync*, ServiceStatus status) { statuses.push_back(status); });
  second.Init();
  // Exactly one success: nothing is announced twice, and the start does not hang waiting for the
  // manager that is gone.
  EXPECT_EQ(statuses, std::vector<ServiceStatus>{ServiceStatus::SUCCESS});
  EXPECT_TRUE(second.HasBeenInit());
  EXPECT_TRUE(second.DisplayInterstitial("end game", false, false).Value());
}

TEST_F(AdsManagerTest, ManagerGoneDuringABannerLoadAnswersItsBannerFalse) {
  SdkMediation::ScriptBannerLoad(SdkAnswer::After(2));
  auto ads = std::make_unique<AdsManager>();
  ads->Init();
  Promise<bool> shown = ads->DisplayBanner();
  ASSERT_TRUE(shown.IsPending());
  // Destroys the manager through its pointer, which is not the same as calling its Reset. The
  // destructor must settle the pending banner, since no one else will.
  ads.reset();
  EXPECT_TRUE(shown.IsResolved());
  EXPECT_FALSE(shown.Value());
  Step(3);  // the SDK's answer reaches nothing
  EXPECT_EQ(SdkMediation::CallCount("displayBanner"), 0);
}

// ---- Reset -------------------------------------------------------------------------------------

TEST_F(AdsManagerTest, ResetLeavesOneSetOfHandlersAndStopsItsTimers) {
  AdsManager& ads = StartReady();
  SdkMediation::ScriptRewardedShow({SdkShowStep::Closed()});
  ads.DisplayRewarded("revive", [] {}, false);  // a skipped report is pending
  const std::size_t noAds = NoAdsManager::OnNoAdsEnabled.Count();
  const std::size_t rewarded = AdsManager::RewardedRewarded.Count();
  const std::size_t sdk = Platform::SdkMediationEvents::RewardedVideoAdClosed.Count();
  ads.Reset();
  ads.Reset();
  EXPECT_EQ(NoAdsManager::OnNoAdsEnabled.Count(), noAds);
  EXPECT_EQ(AdsManager::RewardedRewarded.Count(), rewarded);
  EXPECT_EQ(Platform::SdkMediationEvents::RewardedVideoAdClosed.Count(), sdk);
  // The provider's events object is counted only after a frame has passed, when the objects
  // dropped by the two resets are gone.
  Step();
  EXPECT_EQ(ObjectsNamed(Provider::IronSourceProvider::kEventsObjectName), 1);
  // Runs 10 s, twice the wait for a late reward, so the pending skipped report would have gone out
  // if the resets had left its timer running.
  StepFrames(10, 1);
  EXPECT_EQ(CountEvents("skipped rewarded"), 0);
  // The new start is a working one: one reward, one callback.
  ASSERT_TRUE(ads.IsRewardedReady());
  int rewards = 0;
  EXPECT_TRUE(ads.DisplayRewarded("revive", [&] { ++rewards; }, false).Value());
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdsManagerTest, ManagerThatGoesTakesItsHandlersAlong) {
  StartAds();
  // Taken with one manager already running, so the checks also show that a second manager removes
  // its own handlers and leaves those of the first in place.
  const std::size_t noAds = NoAdsManager::OnNoAdsEnabled.Count();
  const std::size_t rewarded = AdsManager::RewardedRewarded.Count();
  {
    AdsManager other;
    other.Init();
    EXPECT_EQ(NoAdsManager::OnNoAdsEnabled.Count(), noAds + 1);
  }
  EXPECT_EQ(NoAdsManager::OnNoAdsEnabled.Count(), noAds);
  EXPECT_EQ(AdsManager::RewardedRewarded.Count(), rewarded);
  // Raises both events once the second manager has been destroyed. A handler it had left behind
  // would run on a dead object here, even if the counts above had missed it.
  NoAdsManager::EnableNoAds();  // reaches no manager that is gone
  AdsManager::RewardedRewarded.Invoke("revive");
}

}  // namespace
