/*
 * Scripts how an ad SDK answers, calls its operations, moves the clock with Step and compares the
 * callbacks that were heard. A callback goes from SdkMediation to a live SdkMediationEvents
 * component in the scene, then to that type's static events, where the fixture notes it by name.
 * Answers are queued before the load or show that uses them. Rewarded videos load by themselves
 * after init, so many tests script those loads to stay silent and keep them out of the record.
 */
#include "platform/SdkMediation.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::SdkAnswer;
using Platform::SdkCallback;
using Platform::SdkError;
using Platform::SdkMediation;
using Platform::SdkMediationEvents;
using Platform::SdkShowStep;

// Tests call AddReceiver first when they want a record; those about missing or replaced receivers
// set up their own scene.
class SdkMediationTest : public EngineTest {
 protected:
  // The receiver, and a record of every callback it raises, by name.
  void AddReceiver() {
    Platform::SceneObject::Create("MediationEvents")->AddComponent<SdkMediationEvents>();
    // Builds a handler that notes a fixed name. It keeps only the pointer, which is fine for the
    // string literals passed here.
    auto note = [this](const char* name) { return [this, name] { heard.push_back(name); }; };
    SdkMediationEvents::InterstitialAdReady.Add(note("ready"));
    // Errors are noted as code and message, so code 42 with "no fill" reads "load failed 42 : no
    // fill".
    SdkMediationEvents::InterstitialAdLoadFailed.Add([this](const SdkError& e) { heard.push_back("load failed " + e.ToString()); });
    SdkMediationEvents::InterstitialAdOpened.Add(note("opened"));
    SdkMediationEvents::InterstitialAdShowSucceeded.Add(note("shown"));
    SdkMediationEvents::InterstitialAdShowFailed.Add([this](const SdkError& e) { heard.push_back("show failed " + e.ToString()); });
    SdkMediationEvents::InterstitialAdClosed.Add(note("closed"));
    SdkMediationEvents::RewardedVideoAvailabilityChanged.Add([this](bool a) { heard.push_back(a ? "available" : "unavailable"); });
    SdkMediationEvents::RewardedVideoAdOpened.Add(note("rv opened"));
    SdkMediationEvents::RewardedVideoAdStarted.Add(note("rv started"));
    SdkMediationEvents::RewardedVideoAdEnded.Add(note("rv ended"));
    SdkMediationEvents::RewardedVideoAdRewarded.Add([this](const std::string& p) { heard.push_back("rv rewarded " + p); });
    SdkMediationEvents::RewardedVideoAdClosed.Add(note("rv closed"));
    SdkMediationEvents::RewardedVideoAdShowFailed.Add([this](const SdkError& e) { heard.push_back("rv show failed " + e.ToString()); });
    SdkMediationEvents::BannerAdLoaded.Add(note("banner loaded"));
    SdkMediationEvents::SdkInitializationCompleted.Add(note("started"));
  }

  // Empties the record as it returns it, so each comparison covers only what was heard since the
  // previous Take. A bare call throws away callbacks from the setup.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(heard);
    return taken;
  }

  // Kept in order of arrival, so comparisons check the sequence too. It has no lock, because
  // callbacks are raised on the main thread even when another thread made the call.
  std::vector<std::string> heard;
};

using Strings = std::vector<std::string>;

TEST_F(SdkMediationTest, LoadAnsweredAtOnceComesInsideTheCall) {
  AddReceiver();
  SdkMediation::init("key");
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  // Drops the "started" that init raised.
  Take();
  SdkMediation::loadInterstitial();
  EXPECT_EQ(Take(), Strings{"ready"});
  EXPECT_TRUE(SdkMediation::IsInterstitialLoaded());
}

TEST_F(SdkMediationTest, LoadAnswersAtTheirScriptedTimes) {
  AddReceiver();
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  SdkMediation::init("key");
  // The before list is what must be heard inside the load call itself, and the after list what
  // must be heard once the wait is over.
  struct Case {
    const char* name;
    SdkAnswer answer;
    double wait;
    Strings before;
    Strings after;
  };
  const std::vector<Case> cases = {
      {"later", SdkAnswer::After(3), 3, {}, {"ready"}},
      {"error at once", SdkAnswer::Fails({42, "no fill"}), 0, {"load failed 42 : no fill"}, {}},
      {"error later", SdkAnswer::Fails({7, "timeout"}, 2), 2, {}, {"load failed 7 : timeout"}},
      {"never", SdkAnswer::NoAnswer(), 1000, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Take();
    SdkMediation::ScriptInterstitialLoad(c.answer);
    SdkMediation::loadInterstitial();
    EXPECT_EQ(Take(), c.before);
    // Stops half a second short to show the answer is not early: for a wait of 3, 2.5 s pass in
    // silence and the last 0.5 s brings it. Cases answered inside the call skip this and only
    // check that nothing follows.
    if (c.wait > 0.5) {
      Step(c.wait - 0.5);  // not yet
      EXPECT_EQ(Take(), Strings{});
    }
    Step(0.5);
    EXPECT_EQ(Take(), c.after);
  }
}

TEST_F(SdkMediationTest, LoadsBeforeTheStartWaitForIt) {
  AddReceiver();
  SdkMediation::ScriptStart(SdkAnswer::After(5));
  // Keeps the rewarded load silent, so the only load answer after the start is the interstitial's.
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  SdkMediation::init("key");
  SdkMediation::loadInterstitial();
  SdkMediation::showRewardedVideo();  // a show before the start fails at once
  EXPECT_EQ(Take(), Strings{"rv show failed 508 : Show Fail - SDK not initialized"});
  Step(4);
  EXPECT_FALSE(SdkMediation::IsStarted());
  EXPECT_EQ(Take(), Strings{});
  Step(1);
  EXPECT_TRUE(SdkMediation::IsStarted());
  // The waiting load is answered in the same step as the start, but after it. The extra
  // parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Take(), (Strings{"started", "ready"}));
}

TEST_F(SdkMediationTest, StartThatNeverAnswersLeavesLoadsWaiting) {
  AddReceiver();
  SdkMediation::ScriptStart(SdkAnswer::NoAnswer());
  SdkMediation::init("key");
  SdkMediation::init("key");  // a second start is recorded only
  SdkMediation::loadInterstitial();
  // Ten frames of 100 s, far longer than a slow start would need.
  StepFrames(10, 100);
  EXPECT_FALSE(SdkMediation::IsStarted());
  EXPECT_EQ(Take(), Strings{});
  EXPECT_EQ(SdkMediation::CallCount("init"), 2);
}

TEST_F(SdkMediationTest, RewardedVideosLoadByThemselvesAndRetryAfterAFailure) {
  AddReceiver();
  // Scripted answers queue up, one for each load: the first load fails and the retry succeeds
  // after a second.
  SdkMediation::ScriptRewardedLoad(SdkAnswer::Fails({1, "none"}));
  SdkMediation::ScriptRewardedLoad(SdkAnswer::After(1));
  SdkMediation::SetRewardedRetrySeconds(5);
  SdkMediation::init("key");
  EXPECT_EQ(Take(), Strings{"started"});  // the SDK's own loads answer at the next frame at the soonest
  // The failed load is heard as a change of availability, not as an error.
  Step();
  EXPECT_EQ(Take(), Strings{"unavailable"});
  EXPECT_FALSE(SdkMediation::isRewardedVideoAvailable());
  Step(5);  // the retry starts; its answer comes a second later
  EXPECT_EQ(Take(), Strings{});
  // Half a second more than the scripted answer needs.
  Step(1.5);
  EXPECT_EQ(Take(), Strings{"available"});
  EXPECT_TRUE(SdkMediation::isRewardedVideoAvailable());
}

TEST_F(SdkMediationTest, RewardedShowPlaysItsStepsInAnyOrderAtAnyTime) {
  AddReceiver();
  SdkMediation::ScriptRewardedLoad(SdkAnswer::AtOnce());
  // Answers the load of the following video, which would otherwise put its own availability into
  // the record.
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  SdkMediation::init("key");
  Step();
  Take();
  // Steps play by their time, not by their place in the list: started at 0, closed at 1, both
  // rewards at 3. The two rewards share a time and keep their listed order. Steps left out, such
  // as opened, are not raised.
  SdkMediation::ScriptRewardedShow({SdkShowStep::Rewarded(3, "a"), SdkShowStep::Closed(1), SdkShowStep::Started(),
                                    SdkShowStep::Rewarded(3, "b")});
  SdkMediation::showRewardedVideo();
  EXPECT_EQ(Take(), Strings{"rv started"});
  EXPECT_EQ(SdkMediation::OpenAdScreen(), Platform::SdkAdScreen::RewardedVideo);
  // The video is used up as soon as its show begins, not when it closes.
  EXPECT_FALSE(SdkMediation::isRewardedVideoAvailable());
  Step(1);
  EXPECT_EQ(Take(), Strings{"rv closed"});
  EXPECT_FALSE(SdkMediation::OpenAdScreen().has_value());
  // Rewards still arrive after the screen has closed, so a listener can't take the close as the
  // end of the show.
  Step(2);
  EXPECT_EQ(Take(), (Strings{"rv rewarded a", "rv rewarded b"}));
}

TEST_F(SdkMediationTest, ShowWithoutCloseKeepsTheScreenOpenUntilEmitted) {
  AddReceiver();
  // No frame is stepped in this test, so the rewarded loads started here don't get to answer.
  SdkMediation::init("key");
  SdkMediation::loadInterstitial();
  Take();
  // With no closed step, nothing in the script ends the show. The started step of an interstitial
  // is heard as "shown".
  SdkMediation::ScriptInterstitialShow({SdkShowStep::Opened(), SdkShowStep::Started()});
  SdkMediation::showInterstitial();
  EXPECT_EQ(Take(), (Strings{"opened", "shown"}));
  // Loading is allowed while an ad is on screen; only the second show is refused.
  SdkMediation::loadInterstitial();
  SdkMediation::showInterstitial();  // over the open screen
  EXPECT_EQ(Take(), (Strings{"ready", "show failed 520 : Show Fail - An ad is already showing"}));
  // Raises the callback directly, outside any script, and also clears the open screen as a
  // scripted close would.
  SdkMediation::Emit({SdkCallback::InterstitialAdClosed, {}, false, {}});
  EXPECT_EQ(Take(), Strings{"closed"});
  EXPECT_FALSE(SdkMediation::OpenAdScreen().has_value());
}

TEST_F(SdkMediationTest, ShowWithoutAnAdFailsAtOnceWithNoFill) {
  AddReceiver();
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  SdkMediation::init("key");
  Take();
  // Both shows fail for lack of an ad: no interstitial was requested, and the rewarded load has no
  // answer. Error 509 differs from 508, which a show before the start gets.
  SdkMediation::showInterstitial();
  SdkMediation::showRewardedVideo();
  EXPECT_EQ(Take(), (Strings{"show failed 509 : Show Fail - No ads to show", "rv show failed 509 : Show Fail - No ads to show"}));
}

TEST_F(SdkMediationTest, DefaultShowsPlayEveryStepAtOnce) {
  AddReceiver();
  SdkMediation::ScriptRewardedLoad(SdkAnswer::AtOnce());
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  SdkMediation::init("key");
  SdkMediation::loadInterstitial();
  // The interstitial is ready inside its load call, but the rewarded video needs this frame before
  // it can be shown.
  Step();
  Take();
  SdkMediation::showInterstitial();
  SdkMediation::showRewardedVideo();
  // Unscripted shows finish inside the call, so the first ad has closed before the second opens.
  EXPECT_EQ(Take(), (Strings{"opened", "shown", "closed", "rv opened", "rv started", "rv ended",
                             "rv rewarded DefaultRewardedVideo", "rv closed"}));
}

TEST_F(SdkMediationTest, BannerHiddenBeforeItsLoadNeverComesOnScreen) {
  AddReceiver();
  SdkMediation::init("key");
  SdkMediation::ScriptBannerLoad(SdkAnswer::After(2));
  SdkMediation::loadBanner(Platform::SdkBannerSize::BANNER, Platform::SdkBannerPosition::TOP);
  // Comes while the load is still pending. The load completes all the same, but the banner stays
  // hidden until displayBanner is called.
  SdkMediation::hideBanner();
  Step(2);
  EXPECT_TRUE(SdkMediation::IsBannerLoaded());
  EXPECT_FALSE(SdkMediation::IsBannerVisible());
  EXPECT_TRUE(SdkMediation::BannerVisibilityChanges().empty());
  // Moves the clock to 2 + 1 = 3 s, the time expected for the first visibility change below.
  Step(1);
  SdkMediation::displayBanner();
  EXPECT_TRUE(SdkMediation::IsBannerVisible());
  // The position given to loadBanner is kept while the banner is hidden.
  EXPECT_EQ(SdkMediation::BannerPosition(), Platform::SdkBannerPosition::TOP);
  SdkMediation::hideBanner();
  auto changes = SdkMediation::BannerVisibilityChanges();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[0].visible);
  EXPECT_DOUBLE_EQ(changes[0].realTime, 3);
  EXPECT_FALSE(changes[1].visible);
}

// Nothing is initialised here: calls are recorded before the start as well.
TEST_F(SdkMediationTest, CallsAreRecordedWithTheirTimeAndFrame) {
  SdkMediation::setConsent(false);
  Step(1.5);
  SdkMediation::loadBanner(Platform::SdkBannerSize::BANNER, Platform::SdkBannerPosition::BOTTOM);
  auto calls = SdkMediation::Calls();
  // The lines below index both entries, so a shorter list has to end the test here.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].operation, "setConsent");
  EXPECT_EQ(calls[0].arguments, "False");
  EXPECT_DOUBLE_EQ(calls[0].realTime, 0);
  EXPECT_EQ(calls[0].frame, 0);
  EXPECT_EQ(calls[1].arguments, "BANNER, BOTTOM");
  EXPECT_DOUBLE_EQ(calls[1].realTime, 1.5);
  // The 1.5 s passed in a single step, so the frame number rises by one only.
  EXPECT_EQ(calls[1].frame, 1);
  EXPECT_EQ(SdkMediation::Consent(), false);
}

TEST_F(SdkMediationTest, CallbackWithoutReceiverIsDroppedWithAWarning) {
  // Has to exist before init, because the start is answered inside that call and the warning is
  // logged there.
  Platform::LogCapture capture;
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  SdkMediation::init("key");
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning,
                               "[SdkMediation] No event receiver: SdkInitializationCompleted dropped."));
  ASSERT_EQ(SdkMediation::Deliveries().size(), 1u);
  // A dropped callback still counts as a delivery and is marked, so a test can find it without
  // reading the log.
  EXPECT_TRUE(SdkMediation::Deliveries()[0].dropped);
}

TEST_F(SdkMediationTest, AnswersToAnotherThreadComeOnTheMainThread) {
  AddReceiver();
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  SdkMediation::init("key");
  Take();
  std::thread::id heardOn;
  SdkMediationEvents::InterstitialAdReady.Add([&] { heardOn = std::this_thread::get_id(); });
  // Joining first makes sure the load call has returned, so the empty record below shows that the
  // answer is waiting for a frame and not that the thread is late.
  std::thread([] { SdkMediation::loadInterstitial(); }).join();
  EXPECT_EQ(Take(), Strings{});
  Step();
  EXPECT_EQ(Take(), Strings{"ready"});
  EXPECT_EQ(heardOn, std::this_thread::get_id());
}

TEST_F(SdkMediationTest, DestroyedReceiverHandsOverToAnotherLiveOne) {
  Platform::SceneObject* first = Platform::SceneObject::Create("First");
  first->AddComponent<SdkMediationEvents>();
  int ready = 0;
  // The handler belongs to the static event and not to the first receiver, so it still works after
  // that object is gone.
  SdkMediationEvents::InterstitialAdReady.Add([&] { ++ready; });
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  SdkMediation::init("key");
  Platform::Destroy(first);
  Platform::SceneObject::Create("Second")->AddComponent<SdkMediationEvents>();
  Step();  // the first goes at the end of this frame
  // The delay puts the answer in a later frame, when only the second receiver is left to take it.
  SdkMediation::ScriptInterstitialLoad(SdkAnswer::After(1));
  SdkMediation::loadInterstitial();
  Step(1);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(SdkMediationEvents::Receiver()->Owner()->Name(), "Second");
}

}  // namespace

TEST_F(SdkMediationTest, PresentedAdScreenHoldsTheRestOfTheShowUntilItsClose) {
  AddReceiver();
  std::vector<Platform::SdkAdScreen> presented;
  // With a presenter set, a show plays up to its started step, hands over the screen and waits for
  // CloseAdScreen.
  SdkMediation::SetAdScreenPresenter([&](Platform::SdkAdScreen screen) { presented.push_back(screen); });
  SdkMediation::ScriptRewardedLoad(SdkAnswer::AtOnce());
  SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  SdkMediation::init("key");
  // Needed for the last part of the test: without a loaded ad that show would fail with 509
  // instead of its scripted error.
  SdkMediation::loadInterstitial();
  Step();
  Take();

  SdkMediation::showRewardedVideo();
  EXPECT_EQ(Take(), (Strings{"rv opened", "rv started"}));
  ASSERT_EQ(presented, std::vector{Platform::SdkAdScreen::RewardedVideo});
  // Nothing is rewarded while the screen counts down, however long.
  Step(30);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(SdkMediation::IsAdScreenHeld());
  EXPECT_EQ(SdkMediation::OpenAdScreen(), Platform::SdkAdScreen::RewardedVideo);
  // Releases the held steps in order, inside this call.
  SdkMediation::CloseAdScreen();
  EXPECT_EQ(Take(), (Strings{"rv ended", "rv rewarded DefaultRewardedVideo", "rv closed"}));
  EXPECT_FALSE(SdkMediation::OpenAdScreen().has_value());
  SdkMediation::CloseAdScreen();  // a second press does nothing
  EXPECT_TRUE(Take().empty());

  // A show scripted to fail is not presented: it fails as scripted.
  SdkMediation::ScriptInterstitialShow({SdkShowStep::ShowFailed({520, "broken"})});
  SdkMediation::showInterstitial();
  EXPECT_EQ(Take(), Strings{"show failed 520 : broken"});
  // Still the single entry from the rewarded video.
  EXPECT_EQ(presented.size(), 1u);
  // The presenter refers to the local vector, so it is removed before that vector goes out of
  // scope.
  SdkMediation::SetAdScreenPresenter(nullptr);
}
