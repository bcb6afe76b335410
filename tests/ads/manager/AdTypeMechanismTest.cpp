/*
 * Runs the interstitial, rewarded and banner mechanisms against a fake provider whose load, start
 * and close signals the tests raise by hand. A test builds the mechanism, asks for a load or a
 * display, raises the provider's answer, and then checks the returned promise, the provider's call
 * counts and the analytics event keys. Hooks in onCall let the provider answer from inside a call
 * and must be set before that call is made. Waits, time-outs and back-offs are crossed with Step
 * and StepFrames, while the time scale separates what runs on scaled time from what runs on real
 * time.
 */
#include "ads/manager/AdTypeMechanism.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/manager/AdsConfigProvider.h"
#include "ads/manager/BannerTypeMechanism.h"
#include "ads/manager/InterstitialTypeMechanism.h"
#include "ads/manager/RewardedTypeMechanism.h"
#include "tests/ads/manager/AdsTest.h"

namespace {

using AdsTesting::FakeAdsProvider;
using Platform::Promise;
using Selvik::Services::Monetization::AdType::AdTypeMechanism;
using Selvik::Services::Monetization::AdType::BannerTypeMechanism;
using Selvik::Services::Monetization::AdType::InterstitialTypeMechanism;
using Selvik::Services::Monetization::AdType::RewardedTypeMechanism;
using Selvik::Services::Monetization::Ads::AdsConfigProvider;
using Strings = std::vector<std::string>;

class MechanismTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    StartAnalytics();
    // Drops whatever starting the analytics reported; several tests compare the whole event list
    // and would otherwise find extra entries at its front.
    ClearEvents();
    provider = std::make_shared<FakeAdsProvider>();
  }

  // Loading screens on screen (clones of the template).
  static int LoadingScreens() {
    // The template bears the same name as its clones, so the name alone would not tell a shown
    // screen from its source.
    const auto roots = Platform::Engine::RootObjects();
    return static_cast<int>(std::count_if(roots.begin(), roots.end(), [](Platform::SceneObject* object) {
      return object->Name() == "LoadingScreen" && !object->IsTemplate();
    }));
  }
  // Must run before a DisplayAd that is expected to wait: without a template such a display is
  // answered with a no-fill at once.
  void UseLoadingScreen() {
    AdsConfigProvider::Instance()->SetLoadingScreenTemplate(Platform::SceneObject::CreateTemplate("LoadingScreen"));
  }
  // Events whose key contains the fragment.
  int CountEvents(const std::string& fragment) const {
    // The match is on a part of the key, so "success display" counts the successes of every ad
    // type, while "no fill banner" counts those of one.
    const Strings events = Events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const std::string& key) {
      return key.find(fragment) != std::string::npos;
    }));
  }

  // Shared with the mechanism under test, so a signal raised here reaches its handlers and its
  // calls can be counted here. It is new for each test, so counts start at 0.
  std::shared_ptr<FakeAdsProvider> provider;
};

// ---- Loading -----------------------------------------------------------------------------------

TEST_F(MechanismTest, TwoLoadsWhilePendingShareOneCycle) {
  InterstitialTypeMechanism interstitial(provider);
  Promise<bool> first = interstitial.LoadAd();
  Promise<bool> second = interstitial.LoadAd();
  // The whole list is compared, so a second cycle started by the second LoadAd would show as a
  // second start event.
  EXPECT_EQ(Events(), Strings{"start load interstitial"});
  EXPECT_EQ(provider->Count("LoadInterstitial"), 1);
  // An empty text means the load succeeded; a text such as "no fill" is the error of a failed one.
  // One answer settles both promises.
  provider->interstitialLoaded.Invoke("");
  EXPECT_TRUE(first.IsResolved() && first.Value());
  EXPECT_TRUE(second.IsResolved() && second.Value());
  EXPECT_TRUE(interstitial.IsAdReady());
}

TEST_F(MechanismTest, LoadWhileReadyAnswersTrueAndReportsNothing) {
  InterstitialTypeMechanism interstitial(provider);
  interstitial.LoadAd();
  provider->interstitialLoaded.Invoke("");
  // Removes the start and success events of the first load, so the empty list below speaks for the
  // second LoadAd alone.
  ClearEvents();
  Promise<bool> again = interstitial.LoadAd();
  EXPECT_TRUE(again.IsResolved() && again.Value());
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(provider->Count("LoadInterstitial"), 1);
}

TEST_F(MechanismTest, AnswerBeforeTheLoadReturnsStopsTheWatch) {
  // The provider answers from inside its own load call, before LoadAd has returned to the test.
  provider->onCall["LoadRewarded"] = [this] { provider->rewardedLoaded.Invoke(""); };
  RewardedTypeMechanism rewarded(provider);
  Promise<bool> load = rewarded.LoadAd();
  EXPECT_TRUE(load.IsResolved() && load.Value());
  // Goes past the 30 s a request may stay unanswered. A watch still running after the early answer
  // would add a timeout event to the list below.
  Step(31);
  EXPECT_EQ(Events(), (Strings{"start load rewarded", "success load rewarded"}));
}

TEST_F(MechanismTest, SixFailuresRetryOnTheBackOffScheduleAndReportOneFailedLoad) {
  std::vector<double> requests;  // scaled time of each load request
  provider->onCall["LoadInterstitial"] = [&] {
    // Each request fails within its own call, so the gaps between the recorded times are the
    // back-off waits and nothing else.
    requests.push_back(Platform::Time::Time());
    provider->interstitialLoaded.Invoke("no fill");
  };
  InterstitialTypeMechanism interstitial(provider);
  Promise<bool> load = interstitial.LoadAd();
  EXPECT_TRUE(load.IsResolved());
  EXPECT_FALSE(load.Value());  // the cycle answers at its first failure
  // 480 frames of 0.0625 s make 30 s. The frame length is a power of two, so its sums carry no
  // rounding and the times can be compared as exact doubles.
  StepFrames(480, 0.0625);     // 30 s, in frames that add up exactly
  // The waits double from 0.5 s: 0 + 0.5 = 0.5, + 1 = 1.5, + 2 = 3.5, + 4 = 7.5, + 8 = 15.5. That
  // is the first request and five retries, after which the cycle gives up although 14.5 s of the
  // run remain.
  const std::vector<double> expected = {0, 0.5, 1.5, 3.5, 7.5, 15.5};
  ASSERT_EQ(requests.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(requests[i], expected[i]) << "request " << i;
  for (int index = 1; index <= 5; ++index) {
    SCOPED_TRACE(index);
    // Each retry must be reported once, with its index counted from 1. The index is compared as
    // text because the parameter is read through ToString.
    const auto& retries = Provider("Amplitude").events;
    EXPECT_EQ(std::count_if(retries.begin(), retries.end(),
                            [&](const AdsTesting::ReceivedEvent& e) {
                              const auto* value = e.parameters.Get("index");
                              return e.key == "retry load interstitial" && value && value->ToString() == std::to_string(index);
                            }),
              1);
  }
  EXPECT_EQ(CountEvents("failed load interstitial"), 1);
  // Measured over the whole cycle, from the first request at 0 s to the last failure at 15.5 s,
  // and reported in milliseconds.
  EXPECT_EQ(Last("failed load interstitial").parameters.Get("response time")->ToString(), "15500");
}

TEST_F(MechanismTest, BackOffWaitsInScaledTime) {
  std::vector<double> requests;  // real time of each load request
  provider->onCall["LoadInterstitial"] = [&] {
    requests.push_back(Platform::Time::RealtimeSinceStartup());
    provider->interstitialLoaded.Invoke("no fill");
  };
  InterstitialTypeMechanism interstitial(provider);
  Platform::Time::SetTimeScale(0.5);
  interstitial.LoadAd();
  StepFrames(200, 0.025);  // 5 s of real time: 2.5 s of scaled time
  // At half speed the scaled times 0.5 and 1.5 fall at 1 s and 3 s of real time. The next retry,
  // at 3.5 scaled, would come at 7 s, beyond the 5 s run, so there are three requests.
  ASSERT_EQ(requests.size(), 3u);
  // The tolerance is just over one frame of 0.025 s, since a retry can go out only on a frame.
  EXPECT_NEAR(requests[1], 1.0, 0.026);  // 0.5 scaled
  EXPECT_NEAR(requests[2], 3.0, 0.026);  // 1.5 scaled
}

TEST_F(MechanismTest, UnansweredLoadTimesOutInRealTimeAndCountsAsAFailure) {
  InterstitialTypeMechanism interstitial(provider);
  Platform::Time::SetTimeScale(0);  // the watch runs on real time
  Promise<bool> load = interstitial.LoadAd();
  // This step and the next stop at 29.9 s and 30.1 s, on either side of the 30 s limit.
  Step(29.9);
  EXPECT_TRUE(load.IsPending());
  Step(0.2);
  EXPECT_EQ(Events(), (Strings{"start load interstitial", "timeout load interstitial"}));
  EXPECT_TRUE(load.IsResolved());
  EXPECT_FALSE(load.Value());
  EXPECT_FALSE(interstitial.IsLoading());  // a new cycle may start
  // The retry waits its 0.5 s of scaled time.
  Step(10);
  // Ten real seconds have passed at time scale 0, so the scaled back-off has not moved and no
  // second request is out.
  EXPECT_EQ(provider->Count("LoadInterstitial"), 1);
  Platform::Time::SetTimeScale(1);
  // With the scale back at 1 this step covers the whole 0.5 s wait; the frame after it gives the
  // retry its turn.
  Step(0.5);
  Step();
  EXPECT_EQ(provider->Count("LoadInterstitial"), 2);
  EXPECT_EQ(CountEvents("retry load interstitial"), 1);
  // The retry's answer makes the ad ready: one lost answer does not block the type.
  provider->interstitialLoaded.Invoke("");
  EXPECT_TRUE(interstitial.IsAdReady());
}

TEST_F(MechanismTest, EveryRequestOfACycleIsWatched) {
  std::vector<double> requests;
  // The hook records the request but never answers it, so every request of the cycle has to end by
  // its time-out.
  provider->onCall["LoadInterstitial"] = [&] { requests.push_back(Platform::Time::RealtimeSinceStartup()); };
  InterstitialTypeMechanism interstitial(provider);
  interstitial.LoadAd();
  // 800 frames of 0.25 s. The last request goes out at 165.5 s and times out at about 195.5 s,
  // which still falls inside the run.
  StepFrames(800, 0.25);  // 200 s
  // Each request waits its 30 s, then the back-off waits 0.5, 1, 2, 4, 8 s.
  const std::vector<double> expected = {0, 30.5, 61.5, 93.5, 127.5, 165.5};
  // Each time is the one before plus 30 s and the back-off: 0 + 30 + 0.5 = 30.5, then 30.5 + 30 +
  // 1 = 61.5, and so on up to 127.5 + 30 + 8 = 165.5.
  ASSERT_EQ(requests.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(requests[i], expected[i], 0.26) << "request " << i;
  EXPECT_EQ(CountEvents("timeout load interstitial"), 6);
  // Time-outs are reported per request, the failed load once per cycle.
  EXPECT_EQ(CountEvents("failed load interstitial"), 1);
  EXPECT_EQ(Last("failed load interstitial").parameters.Get("error")->ToString(), "TIMEOUT");
  // Given up: a new cycle asks again.
  interstitial.LoadAd();
  EXPECT_EQ(requests.size(), 7u);
}

TEST_F(MechanismTest, DisplayDuringTheBackOffLeavesOneLoadOutstanding) {
  UseLoadingScreen();
  InterstitialTypeMechanism interstitial(provider);
  interstitial.LoadAd();
  provider->interstitialLoaded.Invoke("no fill");  // retry in 0.5 s
  Step(0.5);
  Step();
  ASSERT_EQ(provider->Count("LoadInterstitial"), 2);  // the retry's request is out
  interstitial.DisplayAd("end game", true);           // a new cycle: it waits for that request
  EXPECT_EQ(provider->Count("LoadInterstitial"), 2);
  // The start event belongs to a cycle, not to a request: the second cycle is reported although it
  // sends nothing new to the provider.
  EXPECT_EQ(CountEvents("start load interstitial"), 2);
  // The answer to the retry's request serves the new cycle, and the waiting display goes out
  // within this call.
  provider->interstitialLoaded.Invoke("");
  EXPECT_EQ(provider->Count("DisplayInterstitial"), 1);
}

TEST_F(MechanismTest, DisplayDuringAPendingRetryCancelsTheRetry) {
  InterstitialTypeMechanism interstitial(provider);
  interstitial.LoadAd();
  provider->interstitialLoaded.Invoke("no fill");  // retry scheduled in 0.5 s
  interstitial.DisplayAd("end game", false);       // a new cycle asks now
  EXPECT_EQ(provider->Count("LoadInterstitial"), 2);
  StepFrames(60);
  // The two requests are the first load's and the display's own; a retry that survived the new
  // cycle would make a third.
  EXPECT_EQ(provider->Count("LoadInterstitial"), 2);
  EXPECT_EQ(CountEvents("retry load interstitial"), 0);
}

// ---- Display -----------------------------------------------------------------------------------

TEST_F(MechanismTest, DisplayWithoutAdOrLoadingScreenIsNoFill) {
  InterstitialTypeMechanism interstitial(provider);
  Promise<bool> shown = interstitial.DisplayAd("end game", true);  // no template: no loading screen
  EXPECT_TRUE(shown.IsResolved());
  EXPECT_FALSE(shown.Value());
  // The click is reported before the load starts, and the load starts even though this display can
  // no longer use its ad.
  EXPECT_EQ(Events(), (Strings{"button clicked interstitial", "start load interstitial", "no fill interstitial"}));
  EXPECT_EQ(Last("no fill interstitial").parameters.Get("location")->ToString(), "end game");
}

TEST_F(MechanismTest, ReadyAdIsShownAndAnsweredByItsClose) {
  InterstitialTypeMechanism interstitial(provider);
  interstitial.LoadAd();
  provider->interstitialLoaded.Invoke("");
  ClearEvents();
  Promise<bool> shown = interstitial.DisplayAd("end game", false);
  EXPECT_EQ(provider->Count("DisplayInterstitial"), 1);
  // Handing the ad to the provider does not answer the display; the promise waits for the close.
  EXPECT_TRUE(shown.IsPending());
  provider->interstitialStarted.Invoke();
  provider->interstitialClosed.Invoke("");
  EXPECT_TRUE(shown.IsResolved() && shown.Value());
  // The closing start event shows that the close itself begins the load of the next ad.
  EXPECT_EQ(Events(), (Strings{"button clicked interstitial", "start display interstitial",
                               "success display interstitial", "start load interstitial"}));
}

TEST_F(MechanismTest, FailedShowReportsAndAnswersFalse) {
  RewardedTypeMechanism rewarded(provider);
  rewarded.LoadAd();
  provider->rewardedLoaded.Invoke("");
  Promise<bool> shown = rewarded.DisplayAd("revive", false);
  // A close that carries a text is a failed show, and the text goes unchanged into the event's
  // error.
  provider->rewardedClosed.Invoke("509 : Show Fail - No ads to show");
  EXPECT_FALSE(shown.Value());
  EXPECT_EQ(Last("failed display rewarded").parameters.Get("error")->ToString(), "509 : Show Fail - No ads to show");
  EXPECT_EQ(CountEvents("success display"), 0);  // the rewarded success is the manager's, at the reward
}

TEST_F(MechanismTest, SecondDisplayWhilePendingGivesTheSameDisplay) {
  InterstitialTypeMechanism interstitial(provider);
  interstitial.LoadAd();
  provider->interstitialLoaded.Invoke("");
  ClearEvents();
  Promise<bool> first = interstitial.DisplayAd("end game", false);
  Promise<bool> second = interstitial.DisplayAd("other", false);
  // Both clicks are reported although the second one joins the display that is already running.
  EXPECT_EQ(CountEvents("button clicked interstitial"), 2);
  EXPECT_EQ(provider->Count("DisplayInterstitial"), 1);
  provider->interstitialClosed.Invoke("");
  EXPECT_TRUE(first.Value());
  EXPECT_TRUE(second.Value());
  // The success keeps the location of the request that opened the ad, not the "other" of the
  // request that joined it.
  EXPECT_EQ(Last("success display interstitial").parameters.Get("location")->ToString(), "end game");
}

TEST_F(MechanismTest, DisplayWhoseCloseNeverComesHoldsLaterRequestsOnlyForAWhile) {
  // Every load is answered at once, so each DisplayAd below can show an ad within its own call,
  // including the second one after the first ad was used.
  provider->onCall["LoadInterstitial"] = [this] { provider->interstitialLoaded.Invoke(""); };
  InterstitialTypeMechanism interstitial(provider);
  Promise<bool> first = interstitial.DisplayAd("end game", false);
  ASSERT_EQ(provider->Count("DisplayInterstitial"), 1);
  Step(AdTypeMechanism::SHOW_WATCH_TIME - 1);
  EXPECT_TRUE(interstitial.DisplayAd("end game", false).IsPending());  // joins the show on screen
  EXPECT_EQ(provider->Count("DisplayInterstitial"), 1);
  // The show is now SHOW_WATCH_TIME - 1 + 2 seconds old, one second past the limit; the 61 s in
  // the warning follows from a limit of 60.
  Step(2);
  Promise<bool> next = interstitial.DisplayAd("end game", false);
  // The abandoned display is answered false by the time the new one is out, so its caller is not
  // left waiting.
  EXPECT_TRUE(first.IsResolved());
  EXPECT_FALSE(first.Value());
  EXPECT_EQ(provider->Count("DisplayInterstitial"), 2);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning,
                               "AdsManager : the interstitial shown 61 s ago got no close; the new request goes ahead."));
  // The close now belongs to the second display and answers that one alone; the first keeps its
  // false.
  provider->interstitialClosed.Invoke("");
  EXPECT_TRUE(next.IsResolved() && next.Value());
}

TEST_F(MechanismTest, AdThatComesWithinTheGraceIsShownAtOnce) {
  UseLoadingScreen();
  InterstitialTypeMechanism interstitial(provider);
  Promise<bool> shown = interstitial.DisplayAd("end game", true);
  EXPECT_TRUE(shown.IsPending());
  EXPECT_EQ(LoadingScreens(), 1);
  Step(1);
  provider->interstitialLoaded.Invoke("");
  EXPECT_EQ(provider->Count("DisplayInterstitial"), 1);
  // The removal of the loading screen is looked for a frame after the answer, not at the moment of
  // it.
  Step();
  EXPECT_EQ(LoadingScreens(), 0);
  // More than 3 s have passed since the request, well beyond the 2 s grace, so a grace still
  // running would have reported its no-fill by now.
  Step(2);  // the grace was stopped: no no-fill follows
  EXPECT_EQ(CountEvents("no fill"), 0);
  provider->interstitialClosed.Invoke("");
  EXPECT_TRUE(shown.Value());
}

TEST_F(MechanismTest, GraceRunsOnRealTimeAndAnAdAfterItWaitsForTheNextRequest) {
  UseLoadingScreen();
  InterstitialTypeMechanism interstitial(provider);
  Platform::Time::SetTimeScale(0);  // the game is paused behind the loading screen
  Promise<bool> shown = interstitial.DisplayAd("end game", true);
  // This wait and the 0.2 s after it stop at 1.9 s and 2.1 s, on either side of the 2 s grace.
  Step(1.9);
  EXPECT_TRUE(shown.IsPending());
  Step(0.2);
  EXPECT_TRUE(shown.IsResolved());
  EXPECT_FALSE(shown.Value());
  EXPECT_EQ(CountEvents("no fill interstitial"), 1);
  Step();
  EXPECT_EQ(LoadingScreens(), 0);
  provider->interstitialLoaded.Invoke("");  // too late for that request
  EXPECT_EQ(provider->Count("DisplayInterstitial"), 0);
  EXPECT_TRUE(interstitial.IsAdReady());
  // The late ad was kept, so this request shows it in the same call instead of waiting again.
  interstitial.DisplayAd("end game", true);
  EXPECT_EQ(provider->Count("DisplayInterstitial"), 1);
}

TEST_F(MechanismTest, FailedLoadDuringTheGraceTakesTheLoadingScreenAwayAndAnswersAtItsEnd) {
  UseLoadingScreen();
  InterstitialTypeMechanism interstitial(provider);
  Promise<bool> shown = interstitial.DisplayAd("end game", true);
  Step(0.25);
  provider->interstitialLoaded.Invoke("no fill");
  Step();
  EXPECT_EQ(LoadingScreens(), 0);
  // A failed load takes the screen away but does not answer the display; the promise stays open
  // until the grace is over.
  EXPECT_TRUE(shown.IsPending());
  // 0.25 s and 2 s together pass the end of the grace.
  Step(2);
  EXPECT_FALSE(shown.Value());
}

TEST_F(MechanismTest, GoneMechanismAnswersItsPendingDisplayFalse) {
  // Held by a pointer so the test can destroy the mechanism while its ad is on screen.
  auto interstitial = std::make_unique<InterstitialTypeMechanism>(provider);
  interstitial->LoadAd();
  provider->interstitialLoaded.Invoke("");
  Promise<bool> shown = interstitial->DisplayAd("end game", false);
  interstitial.reset();
  EXPECT_TRUE(shown.IsResolved());
  EXPECT_FALSE(shown.Value());
  EXPECT_EQ(provider->interstitialClosed.Count(), 0u);  // its handlers went with it
  // Three frames of 40 s make 120 s, longer than both the 30 s load watch and the 60 s show watch,
  // so a timer left behind would fire here.
  StepFrames(3, 40);                                     // nor does any timer reach it
}

// ---- Banner ------------------------------------------------------------------------------------

TEST_F(MechanismTest, BannerHiddenWhileLoadingNeverShowsAndLeavesNothingPending) {
  BannerTypeMechanism banner(provider);
  Promise<bool> shown = banner.DisplayAd("", false);
  EXPECT_EQ(provider->Count("LoadBanner"), 1);
  banner.CloseAd();
  EXPECT_EQ(provider->Count("HideBanner"), 1);  // at once: the SDK keeps it hidden when it comes
  provider->bannerLoaded.Invoke("");
  EXPECT_EQ(provider->Count("HideBanner"), 2);  // and once the load has answered
  // The load succeeded, yet the hide that came before it wins and the banner is not shown.
  EXPECT_EQ(provider->Count("DisplayBanner"), 0);
  EXPECT_TRUE(shown.IsResolved());
  EXPECT_FALSE(shown.Value());
  EXPECT_FALSE(banner.IsDisplaying());
}

TEST_F(MechanismTest, BannerAskedAgainAfterAHideDuringItsLoadIsShown) {
  BannerTypeMechanism banner(provider);
  Promise<bool> first = banner.DisplayAd("", false);
  banner.CloseAd();
  Promise<bool> second = banner.DisplayAd("", false);
  provider->bannerLoaded.Invoke("");
  EXPECT_FALSE(first.Value());
  EXPECT_TRUE(second.IsPending());  // on screen
  EXPECT_EQ(provider->calls.back(), "DisplayBanner");
  // Only the hide made by CloseAd: the second DisplayAd withdraws the one that would otherwise
  // follow the load's answer, as in the test above.
  EXPECT_EQ(provider->Count("HideBanner"), 1);
}

TEST_F(MechanismTest, BannerShownHiddenAndShownAgainLoadsOnce) {
  BannerTypeMechanism banner(provider);
  Promise<bool> first = banner.DisplayAd("", false);
  provider->bannerLoaded.Invoke("");
  EXPECT_EQ(provider->Count("DisplayBanner"), 1);
  banner.CloseAd();
  // Closing through the mechanism answers the display false; a hide announced by the SDK, further
  // down, answers it true and reports the success.
  EXPECT_FALSE(first.Value());
  Promise<bool> second = banner.DisplayAd("", false);
  EXPECT_EQ(provider->Count("DisplayBanner"), 2);
  // A hidden banner stays loaded, so showing it again needs no new request.
  EXPECT_EQ(provider->Count("LoadBanner"), 1);
  provider->bannerHidden.Invoke("");  // the SDK hid it
  EXPECT_TRUE(second.Value());
  EXPECT_EQ(CountEvents("success display banner"), 1);
}

TEST_F(MechanismTest, BannerWithoutFillReportsNoFill) {
  BannerTypeMechanism banner(provider);
  Promise<bool> shown = banner.DisplayAd("home", false);
  provider->bannerLoaded.Invoke("no fill");
  EXPECT_FALSE(shown.Value());
  EXPECT_EQ(CountEvents("no fill banner"), 1);
  EXPECT_EQ(capture.Count(Platform::LogLevel::Warning, "No timeout sequence found"), 0);
}

TEST_F(MechanismTest, AnswerBeforeAnyCycleIsWarnedForFullScreenTypesOnly) {
  RewardedTypeMechanism rewarded(provider);
  BannerTypeMechanism banner(provider);
  provider->rewardedLoaded.Invoke("");
  provider->bannerLoaded.Invoke("");
  // Two answers came without a cycle and one warning was logged, so the banner's answer passed in
  // silence.
  EXPECT_EQ(capture.Count(Platform::LogLevel::Warning, "AdsManager : No timeout sequence found, this shouldn't happen."), 1);
  // The warning does not discard the ad: an answer nobody asked for still makes the type ready.
  EXPECT_TRUE(rewarded.IsAdReady());
}

}  // namespace
