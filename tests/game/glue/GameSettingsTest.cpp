/*
 * Drives the settings panel the way a player does, with taps sent through the event system, and
 * checks what it stores, shows and logs. The fixture clears the static consent state around each
 * test and builds a portrait screen, on which Panel() places a fresh panel. The tests cover the
 * popup's opening and closing, the haptic switch with its stored value, and the consent button.
 * For the consent button the order matters: the consent answers are prepared first, then the
 * registry is started, and the panel fetches its services only in later frames, once the location
 * check has ended.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/requests/DataSave.h"
#include "core/persistence/DataCache.h"
#include "game/glue/GameSettings.h"
#include "game/glue/GameSettingsTemplate.h"
#include "game/ui/Layout.h"
#include "game/glue/LocationManager.h"
#include "platform/Engine.h"
#include "platform/GeoBridge.h"
#include "platform/TimeZone.h"
#include "platform/UI.h"
#include "services/consent/GDPRBridge.h"
#include "services/consent/GDPRConfig.h"
#include "services/consent/GDPRManager.h"
#include "services/consent/GDPRPopUpTemplate.h"
#include "services/consent/SelvikGDPRPopUp.h"
#include "services/consent/UserData.h"
#include "tests/game/glue/GameServicesTest.h"
#include "tests/game/support/UiProbe.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace GDPR = Selvik::Services::ExternalServices::GDPR;
using Parvenza::GameSettings;
using FeedbackHapticType = GameSettings::FeedbackHapticType;

// Must stay equal to the text the haptic handler logs. If that wording changed, the checks that
// expect no haptic would still pass while proving nothing.
constexpr const char* kHapticPrepared = "Instantiate iOS feedback generator";

class GameSettingsTest : public GameServicesTest {
 protected:
  // The base fixture goes first, then the consent state and the time zone are set, and all of it
  // is in place before a test creates a panel. The screen comes last and gives the canvas that
  // Panel() builds into and the event system that Tap() uses.
  void SetUp() override {
    GameServicesTest::SetUp();
    ResetConsent();
    Platform::TimeZone::SetUtcOffsetForTests(3600);  // outside the target zone: the check ends at once
    UiProbe::Screen screen = UiProbe::PortraitScreen();
    canvasObject = screen.canvas;
    events = screen.events;
  }
  void TearDown() override {
    GameServicesTest::TearDown();
    ResetConsent();
    Platform::TimeZone::ResetForTests();
  }

  // These four live in statics and so outlast a test. Clearing the events matters most: a test may
  // add a handler that captures its own local variables by reference, and that handler must not be
  // called after the test has returned.
  static void ResetConsent() {
    Platform::GeoBridge::ResetForTests();
    GDPR::GDPRBridge::ResetForTests();
    GDPR::GDPRConfig::SetInstance(nullptr);
    GDPR::GDPRManager::ClearEventsForTests();
  }

  // The panel as the game scene places it.
  GameSettings& Panel() {
    Platform::SceneObject* panel = Platform::Instantiate(*Parvenza::GameSettingsTemplate::Build(), canvasObject);
    Parvenza::Ui::Layout::Fill(panel);
    return *panel->GetComponent<GameSettings>();
  }

  // A tap on the centre of the named object of the panel, through the event system.
  bool Tap(GameSettings& panel, const std::string& path) {
    // A missing object, or one without a RectTransform, gives false instead of a crash, so a wrong
    // path shows up as a failed assertion in the test.
    Platform::SceneObject* target = panel.Owner()->FindChild(path);
    if (!target || !target->GetComponent<Platform::RectTransform>()) return false;
    return UiProbe::Tap(*events, target);
  }
  // Opens the popup through its corner button, then taps one of its controls, as a player would.
  bool TapInPopup(GameSettings& panel, const std::string& control) {
    // The corner button is tapped only while the popup is closed, so several calls in a row work
    // on the same open popup. The 30 frames let it open before the control is tapped.
    if (!Popup(panel)->ActiveSelf()) {
      if (!Tap(panel, "SettingsButton")) return false;
      StepFrames(30);
    }
    return Tap(panel, std::string(kPopupPanel) + control);
  }
  static Platform::SceneObject* Popup(GameSettings& panel) { return panel.Owner()->FindChild("SettingsPopup"); }

  static constexpr const char* kPopupPanel = "SettingsPopup/Panel/";

  // Whether a haptic reached the haptic handler since its reset (its first call logs).
  bool HapticPlayed() const { return capture.Contains(Platform::LogLevel::Info, kHapticPrepared); }

  // A player in the consent region who answered before: start-up does not wait for the popup.
  void ConsentAnsweredInRegion() {
    // Call this before StartServices: the registry initialises the consent manager while it is
    // being created, so the region, the popup template and the cached answers have to be there by
    // then.
    Platform::GeoBridge::Settings().isInEurope = true;
    GDPR::GDPRConfig::Instance()->PopUpTemplate = GDPR::GDPRPopUpTemplate::Build();
    auto answers = std::make_shared<GDPR::UserData>();
    answers->SetConsent("ADS", GDPR::CONSENT_TYPE::ACCEPTED);
    answers->SetConsent("ANALYTICS", GDPR::CONSENT_TYPE::ACCEPTED);
    Selvik::Shell::DataCache::CacheOne(GDPR::GDPRManager::CONSENT_CACHE_KEY, answers, -1,
                                       Selvik::Shell::TIME_UNIT::Milliseconds, true);
  }

  Platform::SceneObject* canvasObject = nullptr;
  Platform::EventSystem* events = nullptr;
};

TEST_F(GameSettingsTest, ThePopupIsClosedUntilTheCornerButtonOpensItAndItsCloseButtonClosesIt) {
  GameSettings& panel = Panel();
  Step();
  ASSERT_NE(Popup(panel), nullptr);
  EXPECT_FALSE(Popup(panel)->ActiveSelf()) << "closed at first";
  EXPECT_FALSE(Tap(panel, std::string(kPopupPanel) + "Vibration/HapticButton")) << "a closed popup takes no tap";
  EXPECT_TRUE(GameSettings::HapticIsOn());

  // The corner button sits in the upper-right corner, below the safe area.
  const Platform::Vector2 corner = UiProbe::CentreOf(*panel.Owner()->FindChild("SettingsButton"));
  // Screen positions grow to the right and upwards on the 720 x 1280 screen, so the centre must
  // lie beyond x = 612 and y = 1088, yet under the strip of kSafeTop at the top edge.
  EXPECT_GT(corner.x, 720 * 0.85f);
  EXPECT_GT(corner.y, 1280 * 0.85f);
  EXPECT_LT(corner.y, 1280 - Parvenza::Ui::Look::kSafeTop);

  ASSERT_TRUE(Tap(panel, "SettingsButton"));
  StepFrames(30);
  EXPECT_TRUE(Popup(panel)->ActiveSelf());
  ASSERT_TRUE(Tap(panel, std::string(kPopupPanel) + "CloseButton"));
  StepFrames(30);
  EXPECT_FALSE(Popup(panel)->ActiveSelf());
}

TEST_F(GameSettingsTest, TheSwitchIsPersistedAndOnlySwitchingOnIsFelt) {
  GameSettings& panel = Panel();
  Platform::SceneObject* off = panel.HapticOffSceneObject();
  ASSERT_NE(off, nullptr);
  EXPECT_TRUE(GameSettings::HapticIsOn()) << "on by default";
  EXPECT_FALSE(off->ActiveSelf());

  ASSERT_TRUE(TapInPopup(panel, "Vibration/HapticButton"));
  EXPECT_FALSE(GameSettings::HapticIsOn());
  // The fallback passed here is true, so reading false proves that the value was stored and is not
  // just the default.
  EXPECT_FALSE(Selvik::Shell::DataSave::Get<bool>(GameSettings::kHapticKey, true)) << "written at once";
  EXPECT_TRUE(off->ActiveSelf());
  EXPECT_FALSE(HapticPlayed()) << "switching off plays nothing";

  ASSERT_TRUE(TapInPopup(panel, "Vibration/HapticButton"));
  EXPECT_TRUE(GameSettings::HapticIsOn());
  EXPECT_FALSE(off->ActiveSelf());
  EXPECT_TRUE(HapticPlayed()) << "switching on plays the selection haptic";
}

TEST_F(GameSettingsTest, WithHapticsOffNoHapticIsPlayedAndThePanelWakesShowingIt) {
  // Set before the panel exists, so the "off" mark checked below can only come from the panel
  // reading the setting as it wakes, not from a tap.
  GameSettings::SetHapticIsOn(false);
  GameSettings& panel = Panel();
  EXPECT_TRUE(panel.HapticOffSceneObject()->ActiveSelf());
  // Runs through the enum values from 0 up to and including None, so a new type placed before None
  // is covered without a change here.
  for (int type = 0; type <= static_cast<int>(FeedbackHapticType::None); ++type) {
    SCOPED_TRACE(type);
    GameSettings::Trigger(static_cast<FeedbackHapticType>(type));
  }
  EXPECT_FALSE(HapticPlayed());

  // The counter-check: with haptics on, the same call does leave the log line, so its absence
  // above means something.
  GameSettings::SetHapticIsOn(true);
  GameSettings::Trigger(FeedbackHapticType::Success);
  EXPECT_TRUE(HapticPlayed());
}

TEST_F(GameSettingsTest, TheConsentButtonBeforeTheServicesAreFetchedIsIgnored) {
  GameSettings& panel = Panel();
  Step();
  ASSERT_EQ(panel.GdprManager(), nullptr);
  ASSERT_TRUE(TapInPopup(panel, "Privacy/GdprButton"));
  // The tap above and this direct call each log the warning once, which makes the count of 2. It
  // also shows that the tap really reached ClickGdpr.
  panel.ClickGdpr();
  EXPECT_EQ(capture.Count(Platform::LogLevel::Warning, "The consent service is not ready yet"), 2);
}

TEST_F(GameSettingsTest, TheConsentButtonReopensTheChoiceOnceTheServicesAreReady) {
  ConsentAnsweredInRegion();
  GameSettings& panel = Panel();
  auto& registry = StartServices({GDPR::GDPRManager::kFullName});
  ASSERT_TRUE(registry.IsInitialized());
  int shown = 0;
  GDPR::GDPRManager::OnPopUpShown.Add([&](std::string location, bool isForced, std::string) {
    ++shown;
    EXPECT_EQ(location, "main scene");
    EXPECT_TRUE(isForced);
  });

  // The panel fetches its services in a frame after the location check. The fixture's UTC+1 offset
  // ends that check without a lookup, so two frames are enough.
  StepFrames(2);
  ASSERT_EQ(panel.GdprManager(), registry.GetService<GDPR::GDPRManager>());
  EXPECT_EQ(panel.ZtkAdsManager(), nullptr) << "no ads service in this registry";
  ASSERT_TRUE(TapInPopup(panel, "Privacy/GdprButton"));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(panel.IsInChina());
}

TEST_F(GameSettingsTest, ThePanelWaitsForTheLocationCheckBeforeFetchingTheServices) {
  // A device whose check needs the IP lookup, which does not answer: 5 s of game time.
  TestSupport::LoopbackServer server;
  server.Script(Parvenza::LocationManager::kLookupPath, TestSupport::ScriptedAnswer::Delayed(600));
  // UTC+8 is the target zone, so the time zone alone cannot settle the check and the lookup is
  // needed.
  Platform::TimeZone::SetUtcOffsetForTests(8 * 3600);
  Parvenza::LocationSettings settings;
  settings.geolocationUrl = server.BaseUrl();
  // Created before the panel, so the check the panel waits for is this one, which asks the
  // loopback server.
  auto* location = Platform::SceneObject::Create("Location")->AddComponent<Parvenza::LocationManager>(settings);

  ConsentAnsweredInRegion();
  GameSettings& panel = Panel();
  auto& registry = StartServices({GDPR::GDPRManager::kFullName});
  StepFrames(10);
  EXPECT_EQ(panel.GdprManager(), nullptr) << "the location check is still running";

  // One step of 5 s carries the check past its time limit; the extra frame lets the panel notice
  // the result and fetch its services.
  Step(5);
  Step();
  ASSERT_TRUE(location->Init());
  EXPECT_TRUE(panel.IsInChina()) << "an undecided check counts as a match";
  EXPECT_EQ(panel.GdprManager(), registry.GetService<GDPR::GDPRManager>());
  server.Stop();
}

TEST_F(GameSettingsTest, AFetchedServiceIsNotUsedOnceItsRegistryIsGone) {
  ConsentAnsweredInRegion();
  GameSettings& panel = Panel();
  auto& registry = StartServices({GDPR::GDPRManager::kFullName});
  StepFrames(2);
  ASSERT_NE(panel.GdprManager(), nullptr);
  // The step lets the destruction take effect. After it the panel must answer null instead of a
  // pointer to the destroyed manager, and a click falls back to the same warning as before the
  // services were fetched.
  Platform::Destroy(registry.Owner());
  Step();
  EXPECT_EQ(panel.GdprManager(), nullptr);
  panel.ClickGdpr();
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "The consent service is not ready yet"));
}

}  // namespace
