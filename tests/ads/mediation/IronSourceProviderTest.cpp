/*
 * Checks how IronSourceProvider turns ads calls into SDK calls, and SDK callbacks into provider
 * events. A test sets settings and SDK scripts, starts the services, calls the bridge or emits a
 * callback by hand, then compares the texts gathered in heard with an expected list. What reached
 * the SDK is read from the SdkMediation records, and log lines from the capture. Anything that
 * should affect the start has to be in place before Start().
 */
#include "ads/mediation/IronSourceProvider.h"

#include <gtest/gtest.h>

#include "ads/manager/AdsManager.h"
#include "ads/mediation/ISBridgeDefinition.h"
#include "ads/mediation/IronSourceBehaviour.h"
#include "platform/SdkMediation.h"
#include "services/abtesting/ABTesting.h"
#include "tests/ads/manager/AdsTest.h"

namespace {

using Platform::LogLevel;
using Platform::SdkAnswer;
using Platform::SdkCallback;
using Platform::SdkMediation;
using Platform::SdkShowStep;
using Selvik::Services::Monetization::Ads::Provider::IronSourceProvider;
using Strings = std::vector<std::string>;

// The bridge the ads manager picks, observed: the manager (started through the registry) has
// started it and drives it too; the tests call it directly and read the events it raises.
class BridgeTest : public AdsTest {
 protected:
  // Gives up the fixture's shares before the base teardown; as plain members they would last until
  // the test object is destroyed, after TearDown.
  void TearDown() override {
    bridge.reset();
    fresh.reset();
    AdsTest::TearDown();
  }
  // Starts the services and listens to the manager's bridge.
  void Start() {
    StartAds();
    bridge = std::dynamic_pointer_cast<IronSourceProvider>(Ads().Provider());
    ASSERT_NE(bridge, nullptr);
    // Listening begins once the services have started, so this bridge's own start event is missed.
    // Tests that need it use StartFresh().
    Listen(*bridge);
  }
  // Writes events as text, with the error in brackets: a failed load reads "interstitial
  // loaded(509 : no fill)", a successful one "interstitial loaded()". Both bridges share one list
  // and the entries don't tell which of them spoke.
  void Listen(IronSourceProvider& provider) {
    auto note = [this](const char* name) { return [this, name] { heard.push_back(name); }; };
    auto noteError = [this](const char* name) {
      return [this, name](const std::string& error) { heard.push_back(std::string(name) + "(" + error + ")"); };
    };
    provider.ProviderInitialized().Add([this](bool success) { heard.push_back(success ? "started" : "not started"); });
    provider.InterstitialLoaded().Add(noteError("interstitial loaded"));
    provider.InterstitialStarted().Add(note("interstitial started"));
    provider.InterstitialClosed().Add(noteError("interstitial closed"));
    provider.RewardedLoaded().Add(noteError("rewarded loaded"));
    provider.RewardedStarted().Add(note("rewarded started"));
    provider.RewardedClosed().Add(noteError("rewarded closed"));
    provider.RewardedRewarded().Add(note("rewarded"));
    provider.BannerLoaded().Add(noteError("banner loaded"));
    provider.BannerShown().Add(note("banner shown"));
    provider.BannerHidden().Add(noteError("banner hidden"));
  }
  // A second bridge, started by hand for the running manager.
  void StartFresh() {
    fresh = std::make_shared<IronSourceProvider>();
    // Must come before Init, which raises its answer before it returns.
    Listen(*fresh);
    fresh->Init(&Ads());
  }
  // Empties the list while returning it, so the next call shows only what happened since. Called
  // with the result ignored, it discards the noise of the start.
  Strings Take() {
    Strings taken;
    taken.swap(heard);
    return taken;
  }

  std::shared_ptr<IronSourceProvider> bridge;
  std::shared_ptr<IronSourceProvider> fresh;
  Strings heard;
};

// The manager still hands out its bridge after the failed start, so that one is checked for side
// effects, and a fresh one for the event.
TEST_F(BridgeTest, EmptyAppKeyFailsTheStartAndCreatesNothing) {
  WriteAdsSettings(R"({"adMobAndroidId": "id"})", R"({"androidAppKey": ""})");
  Start();
  EXPECT_EQ(bridge->EventsObject(), nullptr);
  EXPECT_EQ(SdkMediation::CallCount("init"), 0);
  StartFresh();
  EXPECT_EQ(Take(), Strings{"not started"});
  EXPECT_EQ(fresh->EventsObject(), nullptr);
}

TEST_F(BridgeTest, ValidKeyStartsBeforeInitReturns) {
  Start();
  StartFresh();
  EXPECT_EQ(Take(), Strings{"started"});
  ASSERT_NE(fresh->EventsObject(), nullptr);
  EXPECT_EQ(fresh->EventsObject()->Name(), "IronSourceEvents");
  EXPECT_TRUE(fresh->EventsObject()->IsKeptAcrossLoads());
  EXPECT_NE(fresh->EventsObject()->GetComponent<Platform::SdkMediationEvents>(), nullptr);
  EXPECT_NE(fresh->EventsObject()->GetComponent<Selvik::Services::Monetization::Ads::Provider::IronSourceBehaviour>(),
            nullptr);
  // The first init call comes from the manager's bridge, started before the fresh one; both read
  // the same key.
  EXPECT_EQ(SdkMediation::CallsOf("init").front().arguments, "test-app-key");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ads]: [ISProvider] Init => Initialized correctly"));
  // The default settings have no logIntegrationValidator entry, so the check stays off.
  EXPECT_EQ(SdkMediation::CallCount("validateIntegration"), 0);
}

TEST_F(BridgeTest, IntegrationCheckWhenTheSettingsAskForIt) {
  WriteAdsSettings(R"({"adMobAndroidId": "id"})", R"({"androidAppKey": "key", "logIntegrationValidator": true})");
  Start();
  // Exactly one, since only the manager's bridge is started here.
  EXPECT_EQ(SdkMediation::CallCount("validateIntegration"), 1);
  EXPECT_EQ(SdkMediation::CallsOf("setAdaptersDebug").back().arguments, "True");
}

TEST_F(BridgeTest, AvailableVideoAnswersTheRewardedLoadBeforeItReturns) {
  Start();
  Step();  // the SDK's video
  Take();
  bridge->LoadRewarded();
  EXPECT_EQ(Take(), Strings{"rewarded loaded()"});
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ads]: [ISProvider] Load RewardedVideo => Not Available"));
}

TEST_F(BridgeTest, RewardedLoadWithoutVideoWaitsForTheAvailabilityCallback) {
  // Scripted ahead of Start() so that no video is there when the test loads one; otherwise the
  // load would be answered at once, as in the test above.
  SdkMediation::ScriptRewardedLoad(SdkAnswer::Fails({1, "none"}));
  SdkMediation::SetRewardedRetrySeconds(-1);
  Start();
  Step();
  Take();
  bridge->LoadRewarded();
  // An empty list shows that the load is still unanswered, so the answers below can come only from
  // the emitted callbacks.
  EXPECT_EQ(Take(), Strings{});
  // The third field is the availability: true gives a load with empty error text, false one with
  // "NO REWARDED FETCHED".
  SdkMediation::Emit({SdkCallback::RewardedVideoAvailabilityChanged, {}, true, {}});
  SdkMediation::Emit({SdkCallback::RewardedVideoAvailabilityChanged, {}, false, {}});
  EXPECT_EQ(Take(), (Strings{"rewarded loaded()", "rewarded loaded(NO REWARDED FETCHED)"}));
}

TEST_F(BridgeTest, RewardedShowFailureIsACloseWithTheErrorText) {
  Start();
  Step();
  Take();
  SdkMediation::ScriptRewardedShow({SdkShowStep::ShowFailed({520, "Show Fail - broken"})});
  bridge->DisplayRewarded();
  // The error text is the code, " : " and the message, so 520 and "Show Fail - broken" become "520
  // : Show Fail - broken". There is no separate event for a failed show: text in the close marks
  // the failure.
  EXPECT_EQ(Take(), Strings{"rewarded closed(520 : Show Fail - broken)"});
}

TEST_F(BridgeTest, RewardedShowTurnsEachCallbackIntoItsEvent) {
  Start();
  Step();
  Take();
  bridge->DisplayRewarded();  // opened, started, ended, rewarded, closed
  // Five callbacks give three events, with the reward ahead of the close. The end of the video has
  // no event of its own and shows up just in the log.
  EXPECT_EQ(Take(), (Strings{"rewarded started", "rewarded", "rewarded closed()"}));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ads]: [ISProvider] On RewardedVideo ended"));
}

TEST_F(BridgeTest, InterstitialLoadsShowsAndFails) {
  Start();
  Take();
  // The scripted failure is used up by one load: the first gets 509, the second succeeds and
  // supplies the ad for the first display.
  SdkMediation::ScriptInterstitialLoad(SdkAnswer::Fails({509, "no fill"}));
  bridge->LoadInterstitial();
  bridge->LoadInterstitial();
  bridge->DisplayInterstitial();
  bridge->DisplayInterstitial();  // no ad left
  // The second display finds no ad, so it closes with an error and no "interstitial started"
  // before it.
  EXPECT_EQ(Take(), (Strings{"interstitial loaded(509 : no fill)", "interstitial loaded()", "interstitial started",
                             "interstitial closed()", "interstitial closed(509 : Show Fail - No ads to show)"}));
}

TEST_F(BridgeTest, BannerLoadsAtTheSettingsPositionAndItsScreenShowsAndHides) {
  WriteAdsSettings(R"({"adMobAndroidId": "id", "bannerPosition": "TOP"})", R"({"androidAppKey": "key"})");
  Start();
  Take();
  bridge->LoadBanner();
  EXPECT_EQ(SdkMediation::CallsOf("loadBanner").back().arguments, "BANNER, TOP");
  EXPECT_EQ(bridge->GetBannerPosition(), Platform::SdkBannerPosition::TOP);
  // Emitted by hand because loading alone yields just "banner loaded()"; shown and hidden follow
  // the banner's screen being presented and dismissed.
  SdkMediation::Emit({SdkCallback::BannerAdScreenPresented, {}, false, {}});
  SdkMediation::Emit({SdkCallback::BannerAdScreenDismissed, {}, false, {}});
  EXPECT_EQ(Take(), (Strings{"banner loaded()", "banner shown", "banner hidden()"}));
}

TEST_F(BridgeTest, ConsentGoesToTheSdk) {
  Start();
  bridge->SetUserConsent(true);
  // Starting without the consent manager sends False, as the A/B test below shows, so true can
  // only come from the direct call.
  EXPECT_EQ(SdkMediation::Consent(), true);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ads]: [ISProvider] SetUserConsent => consent True"));
}

TEST_F(BridgeTest, GoneBridgeHearsNoMoreCallbacksAndTakesItsObjectAlong) {
  Start();
  StartFresh();
  // Counted while both bridges are subscribed, so a drop of exactly one means the fresh bridge
  // left and the manager's stayed.
  const std::size_t handlers = Platform::SdkMediationEvents::InterstitialAdReady.Count();
  Platform::SceneObject* object = fresh->EventsObject();
  ASSERT_NE(object, nullptr);
  fresh.reset();
  EXPECT_EQ(Platform::SdkMediationEvents::InterstitialAdReady.Count(), handlers - 1);
  // The handle turns false once the object is gone, whereas the raw pointer must not be used after
  // the step.
  Platform::Handle<Platform::SceneObject> held(object);
  Step();
  EXPECT_FALSE(held);
}

TEST_F(BridgeTest, AbTestSegmentReachesTheSdkBeforeItsStartAndOnEveryRead) {
  using Selvik::ZTK::ABTesting::ABTesting;
  ABTesting* ab = ABTesting::Instance();
  // With a single group in the config the draw has one possible result, which keeps the expected
  // segment fixed.
  ab->ABTestingConfigs.push_back({"Leaderboard", {{"ui only", 1}}});
  ASSERT_EQ(ab->GetGroup("Leaderboard"), "ui only");  // drawn before the ads start
  Start();
  Strings calls;
  for (const auto& call : SdkMediation::Calls()) calls.push_back(call.operation + "(" + call.arguments + ")");
  ASSERT_GE(calls.size(), 3u);
  // Only the first three calls are compared, as their order matters: consent and segment must be
  // with the SDK before init.
  EXPECT_EQ(Strings(calls.begin(), calls.begin() + 3),
            (Strings{"setConsent(False)", "setSegment(abLeaderboarduionly)", "init(test-app-key)"}));
  ab->ABTestingConfigs.push_back({"Shop", {{"big-price", 1}}});
  ab->GetGroup("Shop");
  ab->GetGroup("Leaderboard");  // a stored group is passed again
  Strings segments;
  for (const auto& call : SdkMediation::CallsOf("setSegment")) segments.push_back(call.arguments);
  // A segment is "ab", the test name and the group without spaces or hyphens: "Shop" with
  // "big-price" gives "abShopbigprice". The repeated Leaderboard read adds a third entry though
  // its group is unchanged.
  EXPECT_EQ(segments, (Strings{"abLeaderboarduionly", "abShopbigprice", "abLeaderboarduionly"}));
  EXPECT_EQ(SdkMediation::Segment(), "abLeaderboarduionly");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ads]: [ISProvider] SetSegment => abShopbigprice"));
  // A bridge that is gone passes nothing more.
  bridge.reset();
  // The fixture's share was released just above; holding it would keep the old bridge alive, and
  // it would pass the segment on as well.
  Ads().Reset();
  // Wipes the calls made by the restart, so the count below covers the one GetGroup that follows.
  SdkMediation::ClearRecords();
  ab->GetGroup("Shop");
  EXPECT_EQ(SdkMediation::CallCount("setSegment"), 1);  // the new bridge only
}

TEST_F(BridgeTest, PauseAndResumeReachTheSdk) {
  Start();
  // Raised through the engine, not by a call on the bridge, so the whole path from engine to SDK
  // is covered.
  Platform::Engine::RaisePause(true);
  EXPECT_TRUE(SdkMediation::IsPaused());
  Platform::Engine::RaisePause(false);
  EXPECT_FALSE(SdkMediation::IsPaused());
}

// Needs no services, hence a plain TEST without the fixture.
TEST(ISBridgeDefinition, NamesTheBridgeBuildFlag) {
  EXPECT_EQ(Selvik::Services::Monetization::Ads::Provider::ISBridgeDefinition().GetEngineFlagName(), "ZQ_IRONSOURCE");
}

}  // namespace
