// With a window, the mediation stand-in's rewarded and interstitial shows put up the simulated
// ad screen: a countdown, then a close button whose click ends the show with its callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SdkMediation.h"
#include "platform/UI.h"
#include "tests/platform/window/WindowTestFixture.h"
#include "tests/support/PictureCheck.h"

using namespace Platform;

namespace {

// Plays simulated ad shows in a real window and checks both their callbacks and the page on
// screen. SetUp subscribes recorders that append to heard, scripts the rewarded loads and loads an
// interstitial. A case then clears heard, starts a show, moves the manual clock with Frame and
// reads the page through Find, while ClickClose sends mouse events to the button. As heard keeps
// the order of arrival, comparing the whole vector checks the sequence too.
class AdScreenTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A skip or failed assertion in the base SetUp returns only from that function, so without
    // this check the lines below would run on and Frame would dereference a null window.
    if (!window) return;
    SceneObject::Create("MediationEvents")->AddComponent<SdkMediationEvents>();
    auto note = [this](const char* name) { return [this, name] { heard.push_back(name); }; };
    SdkMediationEvents::RewardedVideoAdOpened.Add(note("rv opened"));
    SdkMediationEvents::RewardedVideoAdRewarded.Add([this](const std::string&) { heard.push_back("rv rewarded"); });
    SdkMediationEvents::RewardedVideoAdClosed.Add(note("rv closed"));
    SdkMediationEvents::InterstitialAdOpened.Add(note("opened"));
    SdkMediationEvents::InterstitialAdClosed.Add(note("closed"));
    SdkMediation::ScriptRewardedLoad(SdkAnswer::AtOnce());
    SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
    SdkMediation::init("key");
    SdkMediation::loadInterstitial();
    Frame();
  }

  // An empty path gives the root itself. Null means that no ad screen is up or that it has no such
  // child; an inactive child is still found.
  SceneObject* Find(const char* path) const {
    for (SceneObject* root : Engine::RootObjects())
      if (root->Name() == "SimulatedAdScreen") return path[0] ? root->FindChild(path) : root;
    return nullptr;
  }
  void ClickClose() {
    SceneObject* close = Find("Page/Close");
    ASSERT_NE(close, nullptr);
    const Rect area = ScreenRect(*close->GetComponent<RectTransform>());
    const Vector2 centre = WindowPixel({area.x + area.width / 2, area.y + area.height / 2});
    window->PushMouseMotion(centre);
    // Press and release each get a frame of their own, so one click moves the clock by two short
    // steps.
    window->PushMouseButton(true, centre);
    Frame();
    window->PushMouseButton(false, centre);
    Frame();
  }

  std::vector<std::string> heard;
};

}  // namespace

TEST_F(AdScreenTest, RewardedVideoCountsDownThenItsCloseRewardsAndCloses) {
  heard.clear();
  SdkMediation::showRewardedVideo();
  Frame();
  EXPECT_EQ(heard, std::vector<std::string>{"rv opened"});
  ASSERT_NE(Find(""), nullptr);
  EXPECT_EQ(Find("Page/Countdown")->GetComponent<Text>()->GetText(), "Reward in 5");
  EXPECT_FALSE(Find("Page/Close")->ActiveSelf());
  std::string error;
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("ad-screen.png"), error)) << error;
  PictureCheck picture = PictureCheck::Load(OutputPath("ad-screen.png"));
  // The page covers the game; the countdown is written on it.
  EXPECT_GT(picture.FractionNear({0, 0, 720, 1280}, {0.09f, 0.1f, 0.18f, 1}, 0.05f), 0.5);
  EXPECT_TRUE(picture.HasText(ScreenRect(*Find("Page/Countdown")->GetComponent<RectTransform>()), {0.96f, 0.96f, 0.98f, 1}));

  // A click where the close button will be does nothing yet.
  ClickClose();
  EXPECT_EQ(heard.size(), 1u);
  // At one second a frame, four frames take the label from 5 to 1 and the fifth ends the count.
  Frames(4, 1.0);
  EXPECT_EQ(Find("Page/Countdown")->GetComponent<Text>()->GetText(), "Reward in 1");
  Frame(1.0);
  EXPECT_TRUE(Find("Page/Close")->ActiveSelf());
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("ad-screen-done.png"), error)) << error;
  ClickClose();
  EXPECT_EQ(heard, (std::vector<std::string>{"rv opened", "rv rewarded", "rv closed"}));
  EXPECT_FALSE(SdkMediation::OpenAdScreen().has_value());
  Frame();
  EXPECT_EQ(Find(""), nullptr) << "the page is gone";
}

TEST_F(AdScreenTest, InterstitialClosesAfterItsShorterCountdown) {
  heard.clear();
  SdkMediation::showInterstitial();
  Frame();
  EXPECT_EQ(Find("Page/Countdown")->GetComponent<Text>()->GetText(), "Close in 3");
  Frames(3, 1.0);
  ClickClose();
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(AdScreenTest, ClosingTheWindowEndsAnOpenAdScreenSoTheShowIsAnswered) {
  heard.clear();
  SdkMediation::showRewardedVideo();
  Frame();
  // Frame needs the window, so none can follow: the callbacks must come from the reset itself,
  // reward included, though the countdown has barely begun.
  window.reset();
  EXPECT_EQ(heard, (std::vector<std::string>{"rv opened", "rv rewarded", "rv closed"}));
  EXPECT_FALSE(SdkMediation::IsAdScreenHeld());
}
