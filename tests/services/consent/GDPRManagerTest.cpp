/*
 * Plays whole launches of the consent manager: the store, the region answer and the popup template
 * are prepared, StartServices runs the registry, and clicks go through the popup's pages. That
 * order matters, because Init may show the popup at once. Inside the region with nothing stored,
 * Init stays open until the popup is gone, which holds back Follower; with stored answers, or
 * outside the region, it ends at once. An answer passes from the popup to the manager, which
 * stores it, raises the change events and reports it to analytics.
 */
#include "services/consent/GDPRManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/persistence/DataCache.h"
#include "core/services/ServicesManagerSettings.h"
#include "platform/GeoBridge.h"
#include "platform/JsonNode.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/TypeRegistry.h"
#include "services/consent/GDPRBridge.h"
#include "services/consent/GDPRConfig.h"
#include "services/consent/ToggleButton.h"
#include "tests/services/consent/ConsentTest.h"

namespace {

using ConsentTesting::Follower;
using Platform::LogLevel;
using Selvik::Services::ServicesManager;
using Selvik::Services::ServicesManagerSettings;
using Selvik::Services::ExternalServices::Analytics::ParameterValue;
using Selvik::Services::ExternalServices::GDPR::GDPRBridge;
using Selvik::Services::ExternalServices::GDPR::GDPRConfig;
using Selvik::Services::ExternalServices::GDPR::GDPRManager;
using Selvik::Services::ExternalServices::GDPR::kAllConsentTargets;
using Strings = std::vector<std::string>;

using GDPRManagerTest = ConsentTest;

// The answers in the preferences store, as the cache wrote them.
std::string StoredAnswers() {
  // The cache wraps its value in a "data" array, so the answers are the first element. The tests
  // compare the whole text, which fixes the order of the keys as well as their values.
  return Platform::JsonNode::Parse(Platform::Preferences::GetString(GDPRManager::CONSENT_CACHE_KEY))["data"][0]
      .ToString();
}

// One line per consent change heard on the static event: "ADS UNKNOWN->DENIED".
struct ChangeLog {
  // The handler holds this object's address, so the log must stay alive and in place while consent
  // can still change. It hears only changes made after its construction, which some tests use to
  // leave start-up out.
  ChangeLog() {
    GDPRManager::OnConsentChanged.Add([this](auto key, auto was, auto now) {
      lines.push_back(std::string(ToString(key)) + " " + std::string(ToString(was)) + "->" + std::string(ToString(now)));
    });
  }
  Strings lines;
};

// ---- Outside the consent region -------------------------------------------------------------

TEST_F(GDPRManagerTest, OutsideTheRegionStartUpGoesOnAtOnceAndEveryPurposeReadsAccepted) {
  // Refusals are stored on purpose: the loop below must read ACCEPTED for these two as well, so
  // outside the region the stored answers are overridden, not just completed.
  StoreAnswers({{"ADS", CONSENT_TYPE::DENIED}, {"COPPA", CONSENT_TYPE::DENIED}});
  InRegion(false);
  UseShippedPopUp();

  ServicesManager* registry = StartServices();

  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(Follower::inits, 1);
  for (CONSENT_TARGET target : kAllConsentTargets) {
    SCOPED_TRACE(std::string(ToString(target)));
    EXPECT_EQ(Manager().GetUserConsent(target), CONSENT_TYPE::ACCEPTED);
  }
  EXPECT_FALSE(Manager().IsGDPRNotFullyAccepted());
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ServicesManager] Service " + std::string(GDPRManager::kFullName) +
                                                   " Init with success."));
  // A notification would come a frame after Init, so its absence means something only once some
  // frames have passed.
  StepFrames(3);
  EXPECT_EQ(PopUp(), nullptr) << "nothing is asked, no notification either";
}

TEST_F(GDPRManagerTest, OutsideTheRegionShowPopUpDoesNothingAndSendsNothing) {
  InRegion(false);
  UseShippedPopUp();
  StartServices();

  Manager().ShowPopUp(GDPRManager::kMainSceneLocation);

  EXPECT_EQ(PopUp(), nullptr);
  EXPECT_TRUE(Provider("Alpha").events.empty());
}

TEST_F(GDPRManagerTest, TheRegionIsAskedOncePerRun) {
  InRegion(false);
  StartServices();
  EXPECT_EQ(Manager().GetUserConsent(CONSENT_TARGET::ADS), CONSENT_TYPE::ACCEPTED);

  InRegion(true);  // the player crosses a border during the run
  // The first region answer stands for the later reads, so the changed setting goes unseen and the
  // bridge's log below holds a single call.
  EXPECT_EQ(Manager().GetUserConsent(CONSENT_TARGET::ADS), CONSENT_TYPE::ACCEPTED);
  EXPECT_FALSE(Manager().IsGDPRNeeded());
  auto calls = Platform::GeoBridge::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].operation, "isInEurope");
  EXPECT_EQ(calls[0].activity, Platform::GeoBridge::CurrentActivity().name);
}

// ---- First launch inside the region -----------------------------------------------------------

TEST_F(GDPRManagerTest, FirstLaunchInTheRegionHoldsStartUpUntilThePlayerAccepts) {
  InRegion(true);
  UseShippedPopUp();
  ChangeLog changes;

  ServicesManager* registry = StartServices();
  Step(60);  // far beyond the 10 s any other asynchronous service is given
  EXPECT_FALSE(registry->IsInitialized());
  EXPECT_EQ(Follower::inits, 0);
  EXPECT_TRUE(Manager().IsWaitingForFirstLaunchAnswer());
  EXPECT_EQ(ShownPages(), Strings{"FirstOpen"});
  const auto& shown = Provider("Alpha").Last("show popup gdpr").parameters;
  EXPECT_EQ(shown.at("custom"), ParameterValue(true));
  EXPECT_EQ(shown.at("location"), ParameterValue("Init"));

  ASSERT_TRUE(ClickOn("Pages/FirstOpen/Accept"));

  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(Follower::inits, 1);
  EXPECT_TRUE(ShownPages().empty());
  // One click answers all four targets, with COPPA and ALREADY_READ raised before ADS and
  // ANALYTICS. The stored object has the same order, with 1 for ACCEPTED.
  EXPECT_EQ(changes.lines, (Strings{"COPPA UNKNOWN->ACCEPTED", "ALREADY_READ UNKNOWN->ACCEPTED",
                                    "ADS UNKNOWN->ACCEPTED", "ANALYTICS UNKNOWN->ACCEPTED"}));
  EXPECT_EQ(StoredAnswers(), R"({"COPPA":1,"ALREADY_READ":1,"ADS":1,"ANALYTICS":1})");
  EXPECT_FALSE(Manager().IsGDPRNeeded());
  StepFrames(3);
  EXPECT_TRUE(ShownPages().empty()) << "everything accepted: no notification";
}

TEST_F(GDPRManagerTest, EachAnswerIsReportedToEveryGamePlayProviderButAmplitudeAndAsAUserProperty) {
  InRegion(true);
  UseShippedPopUp();
  StartServices();
  ASSERT_TRUE(ClickOn("Pages/FirstOpen/Accept"));

  for (const char* name : {"Alpha", "Beta"}) {
    SCOPED_TRACE(name);
    // The answer travels by its name, as the user property does.
    EXPECT_EQ(Provider(name).Last("set consent gdpr ads").parameters.at("consent"), ParameterValue("ACCEPTED"));
    EXPECT_EQ(Provider(name).Last("set consent gdpr already read").value, 1);
  }
  // Amplitude is left out of the events only; the next loop shows that it still receives the user
  // property.
  for (const std::string& key : Provider("Amplitude").EventKeys())
    EXPECT_EQ(key.find("set consent"), std::string::npos) << key;
  for (const char* name : {"Alpha", "Amplitude", "Beta"}) {
    SCOPED_TRACE(name);
    const auto& properties = Provider(name).properties;
    // The property name keeps the target's own spelling, as in "gdpr consent ADS", whereas event
    // keys are in lower case with spaces: ALREADY_READ is reported as "set consent gdpr already
    // read".
    auto ads = std::find_if(properties.begin(), properties.end(), [](const auto& p) { return p.name == "gdpr consent ADS"; });
    ASSERT_NE(ads, properties.end());
    EXPECT_EQ(ads->value, ParameterValue("ACCEPTED"));
  }
}

TEST_F(GDPRManagerTest, AnAnalyticsProviderWithABrokenReadinessCheckDoesNotStopTheButtons) {
  InRegion(true);
  UseShippedPopUp();
  ServicesManager* registry = StartServices();
  // Set after start-up, so that the reports caused by the click are the ones to meet the
  // exception. It must stay contained: the four answers are still stored, Init still ends and Beta
  // still gets its event.
  BehaviourOf("Alpha").throwOnIsReady = true;

  bool clicked = false;
  EXPECT_NO_THROW(clicked = ClickOn("Pages/FirstOpen/Accept"));

  EXPECT_TRUE(clicked);
  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(StoredAnswers(), R"({"COPPA":1,"ALREADY_READ":1,"ADS":1,"ANALYTICS":1})");
  EXPECT_EQ(Provider("Beta").Last("set consent gdpr ads").value, 1);
}

TEST_F(GDPRManagerTest, FirstLaunchChoiceWithAdsRefusedRaisesTheAdsEventAndEndsAtTheFinalClose) {
  InRegion(true);
  UseShippedPopUp();
  ChangeLog changes;
  std::vector<std::pair<CONSENT_TYPE, CONSENT_TYPE>> ads;
  GDPRManager::OnAdsConsentChanged.Add([&](CONSENT_TYPE was, CONSENT_TYPE now) { ads.emplace_back(was, now); });
  ServicesManager* registry = StartServices();
  Step();

  ASSERT_TRUE(ClickOn("Pages/FirstOpen/Options"));
  ASSERT_TRUE(ClickOn("Pages/FirstOpenSure/Choose"));
  EXPECT_FALSE(InPopUp("Pages/ConsentChoice/Back")->ActiveSelf()) << "the first launch offers no way back";
  ASSERT_TRUE(ClickOn("Pages/ConsentChoice/Analytics"));  // tick; ads stays unticked
  ASSERT_TRUE(ClickOn("Pages/ConsentChoice/Confirm"));

  // Confirm hands over the answers before the popup is done: changes, events and the ads callback
  // have all happened by now, while the refusal of ADS leads on to two more pages. Only the close
  // after the last of them ends Init.
  EXPECT_EQ(ShownPages(), Strings{"Sure"});
  EXPECT_EQ(changes.lines, (Strings{"COPPA UNKNOWN->ACCEPTED", "ALREADY_READ UNKNOWN->ACCEPTED",
                                    "ADS UNKNOWN->DENIED", "ANALYTICS UNKNOWN->ACCEPTED"}));
  EXPECT_EQ(ads, (std::vector<std::pair<CONSENT_TYPE, CONSENT_TYPE>>{{CONSENT_TYPE::UNKNOWN, CONSENT_TYPE::DENIED}}));
  EXPECT_EQ(Provider("Beta").Last("set consent gdpr ads").parameters.at("consent"), ParameterValue("DENIED"));
  EXPECT_FALSE(registry->IsInitialized()) << "answers given, the popup still open";

  ASSERT_TRUE(ClickOn("Pages/Sure/Yes"));
  ASSERT_TRUE(ClickOn("Pages/SureSure/Ok"));
  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(Manager().GetUserConsent(CONSENT_TARGET::ADS), CONSENT_TYPE::DENIED);
  EXPECT_TRUE(Manager().IsGDPRNotFullyAccepted());

  Step();
  EXPECT_EQ(ShownPages(), Strings{"Notification"}) << "a refusal brings the notification on the next frame";
}

TEST_F(GDPRManagerTest, ASilentCloseEndsTheFirstLaunchWithTheAnswersUnknown) {
  InRegion(true);
  UseShippedPopUp();
  int closes = 0;
  GDPRManager::OnPopUpClosed.Add([&] { ++closes; });
  ServicesManager* registry = StartServices();

  // Closes the popup without an answer. The manager's first launch has no time limit to end it, so
  // this close must end it too, or the services listed after the manager would never start.
  PopUp()->SwitchPage(STATE::ANYTHING);

  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_FALSE(Manager().IsWaitingForFirstLaunchAnswer());
  EXPECT_EQ(Manager().GetUserConsent(CONSENT_TARGET::ADS), CONSENT_TYPE::UNKNOWN);
  EXPECT_EQ(closes, 0) << "a silent close is no close event";
}

TEST_F(GDPRManagerTest, APopUpDestroyedDuringTheFirstLaunchEndsIt) {
  InRegion(true);
  UseShippedPopUp();
  ServicesManager* registry = StartServices();

  // Neither a button nor a page change is involved here, so the manager has to notice the loss of
  // the popup object itself; the step gives it a frame to do so.
  Platform::Destroy(PopUp()->Owner());
  Step();

  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(Follower::inits, 1);
}

TEST_F(GDPRManagerTest, WithoutAPopUpTemplateTheFirstLaunchEndsAtOnce) {
  InRegion(true);

  ServicesManager* registry = StartServices();

  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(Follower::inits, 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[gdpr]: No GDPR popup selected in the GDPRConfig!"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "No consent popup could be shown"));
  // Ending the wait without a popup makes up no answer. The targets stay UNKNOWN, neither accepted
  // nor refused, and that keeps consent needed.
  for (CONSENT_TARGET target : kAllConsentTargets) EXPECT_EQ(Manager().GetUserConsent(target), CONSENT_TYPE::UNKNOWN);
  EXPECT_TRUE(Manager().IsGDPRNeeded()) << "the next launch asks again";
}

TEST_F(GDPRManagerTest, WithoutAFirstLaunchPageTheFirstLaunchEndsAtOnce) {
  InRegion(true);
  UseShippedPopUp();
  // This is a reference into the template held by the config, so the erase changes what the
  // manager will show. A template is still present, but the lookup for the first page fails, which
  // has to end the launch just as a missing template does.
  auto& pages = GDPRConfig::Instance()->PopUpTemplate->Pages;
  pages.erase(pages.begin());  // FirstOpen

  ServicesManager* registry = StartServices();

  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "No Page for GDPR popup state : FIRST_OPEN"));
}

// ---- Answers stored by an earlier run -------------------------------------------------------

TEST_F(GDPRManagerTest, StoredAnswersEndInitAtOnceAndARefusalShowsTheNotificationNextFrame) {
  StoreAnswers({{"ADS", CONSENT_TYPE::DENIED}, {"ANALYTICS", CONSENT_TYPE::ACCEPTED}});
  InRegion(true);
  UseShippedPopUp();

  ServicesManager* registry = StartServices();

  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_TRUE(Platform::GeoBridge::Calls().empty()) << "answers stored: the region is not asked";
  // Init only queues the check for refusals, so no popup exists until the next step.
  EXPECT_EQ(PopUp(), nullptr);
  Step();
  EXPECT_EQ(ShownPages(), Strings{"Notification"});
  EXPECT_TRUE(InPopUp("Pages/ConsentChoice/Back")->ActiveSelf()) << "nothing needed: the choice has a way back";
}

TEST_F(GDPRManagerTest, TheNotificationDoesNotComeBackAfterItsOwnClose) {
  // A single stored answer is enough to skip the first launch: ANALYTICS has none, yet the
  // notification appears and not FirstOpen.
  StoreAnswers({{"ADS", CONSENT_TYPE::DENIED}});
  InRegion(true);
  UseShippedPopUp();
  int closes = 0;
  GDPRManager::OnPopUpClosed.Add([&] { ++closes; });
  StartServices();
  Step();
  ASSERT_EQ(ShownPages(), Strings{"Notification"});

  ASSERT_TRUE(ClickOn("Pages/Notification/Close"));
  // ADS is still DENIED, the very state that brought the notification, so several frames are run
  // to show that its own close queues no new check.
  StepFrames(5);

  EXPECT_TRUE(ShownPages().empty());
  EXPECT_EQ(closes, 1);
}

TEST_F(GDPRManagerTest, AChoiceOpenedFromTheNotificationEndsWithoutAnotherNotification) {
  StoreAnswers({{"ADS", CONSENT_TYPE::DENIED}});
  InRegion(true);
  UseShippedPopUp();
  StartServices();
  Step();

  ASSERT_TRUE(ClickOn("Pages/Notification/Change"));
  ASSERT_TRUE(ClickOn("Pages/ConsentChoice/Confirm"));  // ads shown unticked as stored: still refused
  ASSERT_TRUE(ClickOn("Pages/Sure/Yes"));
  ASSERT_TRUE(ClickOn("Pages/SureSure/Ok"));
  // A refusal at the end of a choice normally brings the notification on the next frame, as the
  // settings panel test shows. This choice was itself opened from the notification, so these
  // frames must stay empty.
  StepFrames(3);

  EXPECT_TRUE(ShownPages().empty());
}

TEST_F(GDPRManagerTest, AChoiceFromTheSettingsPanelWithARefusalBringsTheNotification) {
  StoreAnswers({{"ADS", CONSENT_TYPE::ACCEPTED}, {"ANALYTICS", CONSENT_TYPE::ACCEPTED}});
  InRegion(true);
  UseShippedPopUp();
  StartServices();
  int shown = 0;
  GDPRManager::OnPopUpShown.Add([&](std::string location, bool isForced, std::string provider) {
    ++shown;
    EXPECT_EQ(location, "main scene");
    EXPECT_TRUE(isForced);
    EXPECT_EQ(provider, "SELVIK");
  });

  Manager().ShowPopUp(GDPRManager::kMainSceneLocation);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ShownPages(), Strings{"ConsentChoice"});
  // Both boxes start ticked from the stored answers, so this click removes the tick and turns the
  // confirm into a refusal of ANALYTICS.
  ASSERT_TRUE(ClickOn("Pages/ConsentChoice/Analytics"));
  ASSERT_TRUE(ClickOn("Pages/ConsentChoice/Confirm"));
  ASSERT_TRUE(ClickOn("Pages/Sure/Yes"));
  ASSERT_TRUE(ClickOn("Pages/SureSure/Ok"));
  EXPECT_TRUE(ShownPages().empty());

  Step();
  EXPECT_EQ(ShownPages(), Strings{"Notification"});
  EXPECT_EQ(Manager().GetUserConsent(CONSENT_TARGET::ANALYTICS), CONSENT_TYPE::DENIED);
}

TEST_F(GDPRManagerTest, TheChoicePageTicksOnlyThePurposesStoredAsAccepted) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, CONSENT_TYPE>> stored;
    bool ads;
    bool analytics;
  };
  // Only a stored ACCEPTED ticks a box. In the third case ANALYTICS is DENIED and ADS has no
  // answer at all, and both must come out unticked.
  const std::vector<Case> cases = {
      {"never answered: a pre-ticked box is no consent", {}, false, false},
      {"ads withdrawn", {{"ADS", CONSENT_TYPE::DENIED}, {"ANALYTICS", CONSENT_TYPE::ACCEPTED}}, false, true},
      {"one purpose answered", {{"ANALYTICS", CONSENT_TYPE::DENIED}}, false, false},
      {"both accepted", {{"ADS", CONSENT_TYPE::ACCEPTED}, {"ANALYTICS", CONSENT_TYPE::ACCEPTED}}, true, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    if (i > 0) {  // a new run over an empty store
      // The first case uses the state from the framework's own SetUp, and the framework tears down
      // the last one, so calling the pair here between cases keeps set-ups and tear-downs matched.
      TearDown();
      SetUp();
    }
    if (!c.stored.empty()) StoreAnswers(c.stored);
    InRegion(true);
    UseShippedPopUp();
    StartServices();
    Step();

    Manager().ShowPopUp(GDPRManager::kMainSceneLocation);
    ASSERT_EQ(ShownPages(), Strings{"ConsentChoice"});
    // The tick is held in two components, ToggleButton's IsEnabled and the platform Toggle's IsOn.
    // ADS is checked in both, because the box on screen must agree with the state kept for it.
    EXPECT_EQ(InPopUp("Pages/ConsentChoice/Ads")->GetComponent<ToggleButton>()->IsEnabled, c.ads);
    EXPECT_EQ(InPopUp("Pages/ConsentChoice/Analytics")->GetComponent<ToggleButton>()->IsEnabled, c.analytics);
    EXPECT_EQ(InPopUp("Pages/ConsentChoice/Ads")->GetComponent<Platform::Toggle>()->IsOn(), c.ads);
  }
}

TEST_F(GDPRManagerTest, ConfirmingTheChoiceAsShownAfterAWithdrawalKeepsTheWithdrawal) {
  StoreAnswers({{"ADS", CONSENT_TYPE::DENIED}, {"ANALYTICS", CONSENT_TYPE::ACCEPTED}});
  InRegion(true);
  UseShippedPopUp();
  StartServices();
  // Made after start-up, so that it records just what the confirm changes.
  ChangeLog changes;

  Manager().ShowPopUp(GDPRManager::kMainSceneLocation);
  ASSERT_TRUE(ClickOn("Pages/ConsentChoice/Confirm"));

  EXPECT_EQ(Manager().GetUserConsent(CONSENT_TARGET::ADS), CONSENT_TYPE::DENIED);
  EXPECT_EQ(Manager().GetUserConsent(CONSENT_TARGET::ANALYTICS), CONSENT_TYPE::ACCEPTED);
  // The confirm answers all four targets, but ADS stays DENIED and ANALYTICS stays ACCEPTED. An
  // unchanged answer raises nothing, which leaves the two targets that were UNKNOWN.
  EXPECT_EQ(changes.lines, (Strings{"COPPA UNKNOWN->ACCEPTED", "ALREADY_READ UNKNOWN->ACCEPTED"}));
  EXPECT_EQ(ShownPages(), Strings{"Sure"}) << "a refused purpose asks whether the player is sure";
}

TEST_F(GDPRManagerTest, ConfirmingTheSameAnswersAgainReportsAndStoresNothing) {
  InRegion(true);
  UseShippedPopUp();
  StartServices();
  ASSERT_TRUE(ClickOn("Pages/FirstOpen/Accept"));
  ChangeLog changes;
  const auto sent = Provider("Alpha").events.size();
  Platform::Preferences::DeleteKey(GDPRManager::CONSENT_CACHE_KEY);  // a write would bring it back

  Manager().ShowPopUp(GDPRManager::kMainSceneLocation);
  ASSERT_TRUE(ClickOn("Pages/ConsentChoice/Confirm"));  // both boxes ticked: the same answers

  EXPECT_TRUE(changes.lines.empty());
  // ShowPopUp sends one "show popup gdpr" event, hence the one more; the four unchanged answers
  // must add none.
  EXPECT_EQ(Provider("Alpha").events.size(), sent + 1) << "only the popup's own event";
  EXPECT_FALSE(Platform::Preferences::HasKey(GDPRManager::CONSENT_CACHE_KEY));
}

TEST_F(GDPRManagerTest, AnswersSurviveARestartAndAreNotAskedAgain) {
  InRegion(true);
  UseShippedPopUp();
  StartServices();
  ASSERT_TRUE(ClickOn("Pages/FirstOpen/Accept"));

  // A new run: the cache's memory and the region answer are gone.
  Restart();
  GDPRBridge::ResetForTests();
  // Built without a registry and without Init: the stored answers can be read as soon as the
  // manager exists, by target or by the target's name.
  GDPRManager next;
  EXPECT_FALSE(next.IsGDPRNeeded());
  EXPECT_EQ(next.GetUserConsent(CONSENT_TARGET::ADS), CONSENT_TYPE::ACCEPTED);
  EXPECT_EQ(next.GetUserConsent("ALREADY_READ"), CONSENT_TYPE::ACCEPTED);
}

TEST_F(GDPRManagerTest, AnUnreadableStoreStartsEmptySoTheFirstLaunchIsAskedAgain) {
  Platform::Preferences::SetString(GDPRManager::CONSENT_CACHE_KEY, "{not json");
  InRegion(true);

  // Text that cannot be parsed must not make the construction fail; it counts as having no
  // answers, so the targets read UNKNOWN and consent is needed.
  GDPRManager manager;

  EXPECT_TRUE(manager.IsGDPRNeeded());
  EXPECT_EQ(manager.GetUserConsent(CONSENT_TARGET::ADS), CONSENT_TYPE::UNKNOWN);
}

TEST_F(GDPRManagerTest, ShowPopUpBeforeInitIsRefusedWithAWarning) {
  InRegion(true);
  UseShippedPopUp();
  GDPRManager manager;

  manager.ShowPopUp(GDPRManager::kMainSceneLocation);

  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "ShowPopUp at main scene before Init"));
}

TEST_F(GDPRManagerTest, ASecondInitDoesNothing) {
  InRegion(true);
  UseShippedPopUp();
  StartServices();
  int reports = 0;
  Manager().OnInitialized.Add([&](auto*, auto) { ++reports; });

  // The first launch is still waiting for the player here. The repeated call returns SUCCESS all
  // the same, but it must not report the end of Init or open a second popup.
  EXPECT_EQ(Manager().Init(), Selvik::Services::ServiceStatus::SUCCESS);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(Platform::FindObjectsOfType<SelvikGDPRPopUp>().size(), 1u);
}

TEST_F(GDPRManagerTest, ClearCacheRemovesTheStoredAnswersOnly) {
  InRegion(true);
  UseShippedPopUp();
  StartServices();
  ASSERT_TRUE(ClickOn("Pages/FirstOpen/Accept"));

  Manager().ClearCache();

  EXPECT_FALSE(Platform::Preferences::HasKey(GDPRManager::CONSENT_CACHE_KEY));
  // The manager goes on answering from memory for the rest of this run; only the stored copy is
  // gone.
  EXPECT_EQ(Manager().GetUserConsent(CONSENT_TARGET::ADS), CONSENT_TYPE::ACCEPTED);
}

// ---- Reset --------------------------------------------------------------------------------

TEST_F(GDPRManagerTest, ResetForgetsTheAnswersAndAsksTheFirstLaunchAgain) {
  InRegion(true);
  UseShippedPopUp();
  StartServices();
  ASSERT_TRUE(ClickOn("Pages/FirstOpen/Accept"));

  // Reset does more than clear: it starts the first launch over, so the popup is up and the
  // manager waits again without a call to Init from here.
  Manager().Reset();

  EXPECT_FALSE(Platform::Preferences::HasKey(GDPRManager::CONSENT_CACHE_KEY));
  EXPECT_TRUE(Manager().IsGDPRNeeded());
  EXPECT_TRUE(Manager().IsWaitingForFirstLaunchAnswer());
  EXPECT_EQ(Manager().GetUserConsent(CONSENT_TARGET::ADS), CONSENT_TYPE::UNKNOWN);
  EXPECT_EQ(ShownPages(), Strings{"FirstOpen"});
}

TEST_F(GDPRManagerTest, ResetNeverDoublesHandlersPopUpsOrReports) {
  InRegion(true);
  UseShippedPopUp();
  StartServices();
  // A handle and not a plain pointer, because it reads as false once the popup is destroyed and
  // can therefore still be tested after the resets.
  Platform::Handle<SelvikGDPRPopUp> first = PopUp();

  // The second reset arrives while the launch restarted by the first is still waiting, so it also
  // has to take down a popup and handlers that have just been set up.
  Manager().Reset();
  Manager().Reset();
  Step();

  EXPECT_FALSE(first) << "the old popup is destroyed";
  EXPECT_EQ(Platform::FindObjectsOfType<SelvikGDPRPopUp>().size(), 1u);
  // Reset sets up the manager's handlers again, so the old ones must go first. A count of 2 would
  // mean that one click is handled twice.
  EXPECT_EQ(GDPRManager::OnGDPRInitialized.Count(), 1u);
  EXPECT_EQ(Manager().Provider()->OnPopUpClosed().Count(), 1u);
  EXPECT_EQ(Manager().Provider()->OnProviderChangedConsent().Count(), 1u);
  ChangeLog changes;
  int reports = 0;
  Manager().OnInitialized.Add([&](auto*, auto status) {
    ++reports;
    EXPECT_EQ(status, Selvik::Services::ServiceStatus::SUCCESS);
  });

  ASSERT_TRUE(ClickOn("Pages/FirstOpen/Accept"));

  // One accept gives one line for each of the four targets and a single report that Init has
  // ended, however many resets came before.
  EXPECT_EQ(changes.lines.size(), 4u);
  EXPECT_EQ(reports, 1);
}

TEST_F(GDPRManagerTest, ResetDropsTheNotificationCheckItHadQueued) {
  StoreAnswers({{"ADS", CONSENT_TYPE::DENIED}});
  InRegion(true);
  UseShippedPopUp();
  StartServices();  // queues the notification for the next frame

  // Falls between the queueing of the check and the frame that would run it. The refusal behind
  // that check is forgotten by the reset, so the check must not put the notification in place of
  // the first page.
  Manager().Reset();
  Step();

  EXPECT_EQ(ShownPages(), Strings{"FirstOpen"});
}

// ---- The build's service list ----------------------------------------------------------------

TEST_F(GDPRManagerTest, TheBuildsServiceListStartsTheManagerRightAfterTheAnalyticsCenter) {
  // The shipped list lives in the source tree's resources, not in the test's folder.
  Platform::Resources::ResetPaths();
  auto settings = Platform::Resources::Load<ServicesManagerSettings>(ServicesManagerSettings::kResourcePath);
  ASSERT_TRUE(settings);
  // Two lists run in parallel: this one holds entries of the form "full name, Services", the other
  // the bare full name at the same index. A change to the order has to be made in both.
  const auto& names = settings->servicesAssemblyNames;
  auto listed = std::find(names.begin(), names.end(), std::string(GDPRManager::kFullName) + ", Services");
  ASSERT_NE(listed, names.end());
  // Keeps the step back to the preceding entry within the list.
  ASSERT_NE(listed, names.begin());
  // The center has to come first, because the manager already sends its popup event to analytics
  // during Init.
  EXPECT_EQ(*(listed - 1), "Selvik.Services.ExternalServices.Analytics.AnalyticsCenter, Services");
  EXPECT_EQ(settings->registeredServices.at(listed - names.begin()), GDPRManager::kFullName);

  // The type is looked up by the listed text, suffix included, and must produce a real manager.
  const Platform::TypeInfo* type = Platform::TypeRegistry::Find(*listed);
  ASSERT_NE(type, nullptr);
  EXPECT_FALSE(type->isComponent);
  EXPECT_NE(dynamic_cast<GDPRManager*>(type->Create().get()), nullptr);
}

}  // namespace
