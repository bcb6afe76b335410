/*
 * Drives the consent popup as a player would, by clicking boxes and buttons found by their path,
 * and checks the page shown, the answers reported and the kind of close that follows. A state
 * passed to SwitchPage selects the page; NONE closes with an event, while ANYTHING and destruction
 * close silently. Tests that need an altered template change it before cloning and call Init
 * themselves; the others go through Open. The last tests put a provider in front of the popup and
 * check that it makes one instance, passes its events on and takes it down with itself.
 */
#include "services/consent/SelvikGDPRPopUp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Device.h"
#include "services/consent/GDPRChooseConsentPage.h"
#include "services/consent/GDPRConfig.h"
#include "services/consent/GDPRFirstPage.h"
#include "services/consent/GDPRPopUpPage.h"
#include "services/consent/GDPRPopUpTemplate.h"
#include "services/consent/SelvikGDPRProvider.h"
#include "services/consent/ToggleButton.h"
#include "services/consent/URLLinkBehaviour.h"
#include "tests/services/consent/ConsentTest.h"

namespace {

using Platform::LogLevel;
using Selvik::Services::ExternalServices::GDPR::GDPRConfig;
using Selvik::Services::ExternalServices::GDPR::GDPRFirstPage;
using Selvik::Services::ExternalServices::GDPR::GDPRPopUpPage;
using Selvik::Services::ExternalServices::GDPR::GDPRPopUpTemplate;
using Selvik::Services::ExternalServices::GDPR::SelvikGDPRProvider;
using Strings = std::vector<std::string>;

// The popup alone, cloned from the shipped template, with its reports, closes and silent closes.
class SelvikGDPRPopUpTest : public ConsentTest {
 protected:
  // The listeners are attached before Init, so whatever Init raises is recorded too. A second call
  // in the same test replaces popup, but reports and both counters carry on from their earlier
  // values.
  SelvikGDPRPopUp* Open() {
    popup = Platform::Instantiate(*GDPRPopUpTemplate::Build());
    popup->OnProviderChangedConsent.Add([this](CONSENT_TARGET key, CONSENT_TYPE type) {
      reports.push_back(std::string(ToString(key)) + "=" + std::string(ToString(type)));
    });
    popup->OnPopUpClosed.Add([this] { ++closes; });
    popup->OnPopUpClosedSilently.Add([this] { ++silentCloses; });
    popup->Init();
    Step();  // the boxes start
    return popup;
  }
  // The looked-up object and its component are used unchecked, so the path must name an object
  // that carries a Text.
  std::string TextAt(const std::string& path) { return InPopUp(path, popup)->GetComponent<Platform::Text>()->GetText(); }
  bool Click(const std::string& path) { return ClickOn(path, popup); }
  std::vector<std::string> Shown() { return ShownPages(popup); }
  Platform::Button* ButtonAt(const std::string& path) { return InPopUp(path, popup)->GetComponent<Platform::Button>(); }

  // Null until Open runs or a test clones its own altered template.
  SelvikGDPRPopUp* popup = nullptr;
  // Answers in the order they were raised, each written as key and type, for example ADS=DENIED.
  Strings reports;
  int closes = 0;
  int silentCloses = 0;
};

TEST_F(SelvikGDPRPopUpTest, InitShowsTheFirstLaunchPageOverTheBackground) {
  Open();
  EXPECT_EQ(Shown(), Strings{"FirstOpen"});
  EXPECT_TRUE(popup->Background->ActiveSelf());
  EXPECT_TRUE(popup->IsOpen());
  // One entry for each page of the shipped template: FirstOpen, FirstOpenSure, ConsentChoice,
  // Sure, SureSure and Notification, each under a state of its own.
  EXPECT_EQ(popup->pageDictionary.size(), 6u);
  EXPECT_EQ(Platform::Time::TargetFrameRate(), 60);
}

TEST_F(SelvikGDPRPopUpTest, SwitchingToTheStateShownDoesNothing) {
  Open();
  // The popup is on its first page here, so this is a real change and raises the close event; the
  // repeat below is not.
  popup->SwitchPage(STATE::NONE);
  ASSERT_EQ(closes, 1);

  popup->SwitchPage(STATE::NONE);
  EXPECT_EQ(closes, 1) << "one close event per transition";

  // Hiding the page object directly makes a repeated show visible: if the second switch ran its
  // hide and show, Sure would be back in the list of shown pages.
  popup->SwitchPage(STATE::SURE);
  InPopUp("Pages/Sure", popup)->SetActive(false);  // a change the page machine does not see
  popup->SwitchPage(STATE::SURE);
  EXPECT_TRUE(Shown().empty()) << "no hide and show for the state already current";
}

TEST_F(SelvikGDPRPopUpTest, NoneClosesWithTheEventAnythingClosesSilently) {
  Open();
  popup->SwitchPage(STATE::NONE);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(silentCloses, 0);
  EXPECT_FALSE(popup->Background->ActiveSelf());
  EXPECT_FALSE(popup->IsOpen());

  // Opens the popup again so that the silent close starts from a visible page and has something to
  // hide.
  popup->SwitchPage(STATE::NOTIFICATION);
  popup->SwitchPage(STATE::ANYTHING);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(silentCloses, 1);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(popup->Background->ActiveSelf());
}

TEST_F(SelvikGDPRPopUpTest, DestroyingAShownPopUpIsASilentClose) {
  Open();
  // Destroys the owning object, not just the component; the step lets the frame finish before the
  // count is read.
  Platform::Destroy(popup->Owner());
  Step();
  EXPECT_EQ(silentCloses, 1);
}

TEST_F(SelvikGDPRPopUpTest, UntickingEitherAgreementDisablesAcceptAndTickingItEnablesIt) {
  Open();
  // Both boxes start ticked, so the first click unticks. The second click ticks the box again,
  // which lets the next pass test the other box alone.
  for (const char* box : {"Pages/FirstOpen/YearOld", "Pages/FirstOpen/Agree"}) {
    SCOPED_TRACE(box);
    ASSERT_TRUE(Click(box));
    EXPECT_FALSE(ButtonAt("Pages/FirstOpen/Accept")->Interactable());
    // The result of this click is not asserted because the button is disabled; what counts is that
    // no answer gets reported.
    Click("Pages/FirstOpen/Accept");
    EXPECT_TRUE(reports.empty()) << "a disabled accept button does nothing";
    ASSERT_TRUE(Click(box));
    EXPECT_TRUE(ButtonAt("Pages/FirstOpen/Accept")->Interactable());
  }
}

TEST_F(SelvikGDPRPopUpTest, AcceptOnTheFirstPageReportsTheFourPurposesThenCloses) {
  Open();
  ASSERT_TRUE(Click("Pages/FirstOpen/Accept"));
  // Comparing the whole vector fixes the order as well as the content, so a change in the order of
  // the reports fails here.
  EXPECT_EQ(reports, (Strings{"COPPA=ACCEPTED", "ALREADY_READ=ACCEPTED", "ADS=ACCEPTED", "ANALYTICS=ACCEPTED"}));
  EXPECT_EQ(closes, 1);
}

TEST_F(SelvikGDPRPopUpTest, ShowingTheFirstPageAgainTicksItsBoxesWithoutDoublingListeners) {
  Open();
  // Leaves a box unticked and the accept button disabled, so that the reset done by the next show
  // can be seen.
  ASSERT_TRUE(Click("Pages/FirstOpen/YearOld"));
  popup->SwitchPage(STATE::NONE);
  popup->SwitchPage(STATE::FIRST_OPEN);

  auto* yearOld = InPopUp("Pages/FirstOpen/YearOld", popup)->GetComponent<ToggleButton>();
  EXPECT_TRUE(yearOld->IsEnabled);
  EXPECT_TRUE(ButtonAt("Pages/FirstOpen/Accept")->Interactable());
  // The page has been shown twice by now, once by Init and once by the switch. A show that added
  // its listener without removing the earlier one would give 2.
  EXPECT_EQ(yearOld->OnChangedValue.Count(), 1u);
}

TEST_F(SelvikGDPRPopUpTest, TheConfirmationPageAcceptsEverything) {
  Open();
  ASSERT_TRUE(Click("Pages/FirstOpen/Options"));
  ASSERT_TRUE(Click("Pages/FirstOpenSure/AcceptAll"));
  // The list covers both clicks, so it also proves that Options moves to the confirmation page
  // without reporting an answer.
  EXPECT_EQ(reports, (Strings{"COPPA=ACCEPTED", "ALREADY_READ=ACCEPTED", "ADS=ACCEPTED", "ANALYTICS=ACCEPTED"}));
  EXPECT_EQ(closes, 1);
}

TEST_F(SelvikGDPRPopUpTest, TheChoicePageReportsWhatItsBoxesShowAndGoesOnByThem) {
  // No consent manager: no answer is stored, so every box starts unticked.
  struct Case {
    // Names of the boxes under the ConsentChoice page. As they start unticked, one click ticks a
    // box.
    std::vector<const char*> tick;
    Strings reports;
    // Empty when the confirmed choice closes the popup, otherwise the page that asks again.
    Strings shownAfter;
    int closes;
  };
  // COPPA and ALREADY_READ are reported as accepted whatever is ticked, while ADS and ANALYTICS
  // follow their boxes. With Analytics alone ticked, ADS is DENIED, the Sure page comes up and
  // closes stays 0; only both ticks together close the popup at once.
  const std::vector<Case> cases = {
      {{"Ads", "Analytics"}, {"COPPA=ACCEPTED", "ALREADY_READ=ACCEPTED", "ADS=ACCEPTED", "ANALYTICS=ACCEPTED"}, {}, 1},
      {{"Analytics"}, {"COPPA=ACCEPTED", "ALREADY_READ=ACCEPTED", "ADS=DENIED", "ANALYTICS=ACCEPTED"}, {"Sure"}, 0},
      {{"Ads"}, {"COPPA=ACCEPTED", "ALREADY_READ=ACCEPTED", "ADS=ACCEPTED", "ANALYTICS=DENIED"}, {"Sure"}, 0},
      {{}, {"COPPA=ACCEPTED", "ALREADY_READ=ACCEPTED", "ADS=DENIED", "ANALYTICS=DENIED"}, {"Sure"}, 0},
  };
  for (const Case& c : cases) {
    // Calling front on an empty vector is undefined, so the case without ticks gets a label of its
    // own.
    SCOPED_TRACE(c.tick.size() ? c.tick.front() : "none");
    Open();
    popup->SwitchPage(STATE::CONSENT_CHOICE);
    for (const char* box : c.tick) ASSERT_TRUE(Click(std::string("Pages/ConsentChoice/") + box));
    // The reports and the counter belong to the fixture and add up over the cases. Clearing them
    // just before Confirm leaves only what that click causes.
    reports.clear();
    closes = 0;
    ASSERT_TRUE(Click("Pages/ConsentChoice/Confirm"));
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(Shown(), c.shownAfter);
    EXPECT_EQ(closes, c.closes);
    // Each case needs a popup whose boxes are untouched. Destroying one that is still on the Sure
    // page raises the silent close, which does not count in closes.
    Platform::Destroy(popup->Owner());
    Step();
  }
}

TEST_F(SelvikGDPRPopUpTest, ConfirmingWithBothBoxesTickedGivesTheChoiceAWayBack) {
  Open();  // no consent manager: the first launch's rule, no way back
  popup->SwitchPage(STATE::CONSENT_CHOICE);
  EXPECT_FALSE(InPopUp("Pages/ConsentChoice/Back", popup)->ActiveSelf());
  ASSERT_TRUE(Click("Pages/ConsentChoice/Ads"));
  ASSERT_TRUE(Click("Pages/ConsentChoice/Analytics"));
  // Confirming with both boxes ticked closes the popup, so the switch below is a new show of the
  // page, and it is then that Back appears.
  ASSERT_TRUE(Click("Pages/ConsentChoice/Confirm"));
  popup->SwitchPage(STATE::CONSENT_CHOICE);
  EXPECT_TRUE(InPopUp("Pages/ConsentChoice/Back", popup)->ActiveSelf());
  ASSERT_TRUE(Click("Pages/ConsentChoice/Back"));
  EXPECT_EQ(silentCloses, 1) << "back closes without answering";
}

TEST_F(SelvikGDPRPopUpTest, MarkersAreReplacedByTheirValuesAtCreation) {
  // The values must be in place before Open, because the markers are replaced when the popup is
  // created.
  Platform::Device::Settings().productName = "Parvenza";
  Platform::Device::Settings().companyName = "Selvik";
  GDPRConfig::Instance()->linkToPrivacy = "https://example.org/privacy";
  Open();
  EXPECT_EQ(TextAt("Pages/FirstOpen/Title"), "Welcome to Parvenza!");
  // A reverse search from position 0 can match only at the start, so a result of 0 means that the
  // body begins with this text.
  EXPECT_EQ(TextAt("Pages/FirstOpen/Body").rfind("Selvik and its partners", 0), 0u);
  EXPECT_EQ(TextAt("Pages/FirstOpen/PrivacyLink/Label"), "https://example.org/privacy");
  EXPECT_EQ(TextAt("Pages/Sure/Title"), "Are you sure?") << "a text without the marker stays";

  // A re-shown popup keeps the texts of its creation.
  Platform::Device::Settings().productName = "Other";
  popup->SwitchPage(STATE::NONE);
  popup->SwitchPage(STATE::FIRST_OPEN);
  EXPECT_EQ(TextAt("Pages/FirstOpen/Title"), "Welcome to Parvenza!");
}

TEST_F(SelvikGDPRPopUpTest, FieldAppliersReplaceEveryMarkerInTheirFormat) {
  Platform::Device::Settings().productName = "Golf Ça";
  // The marker is the pair of characters, not the first one alone. The text has three markers, two
  // of them adjacent, and ends in a lone first character that must survive each replacement.
  auto* text = Platform::SceneObject::Create("Text")->AddComponent<Platform::Text>("@% / @%@% - @");
  struct Case {
    SelvikGDPRPopUp::KEY_TO_REPLACE key;
    SelvikGDPRPopUp::TEXT_FORMAT format;
    std::string expected;
  };
  using K = SelvikGDPRPopUp::KEY_TO_REPLACE;
  using F = SelvikGDPRPopUp::TEXT_FORMAT;
  // The last case casts a number that has no key value, to reach the fallback text. It fills each
  // marker just as a name would.
  const std::vector<Case> cases = {
      {K::APP_NAME, F::NO_MODIF, "Golf Ça / Golf ÇaGolf Ça - @"},
      {K::APP_NAME, F::FORCE_UPPER, "GOLF ÇA / GOLF ÇAGOLF ÇA - @"},
      {K::APP_NAME, F::FORCE_LOWER, "golf ça / golf çagolf ça - @"},
      {static_cast<K>(9), F::NO_MODIF, "KEY NOT FOUND / KEY NOT FOUNDKEY NOT FOUND - @"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The previous case used up the markers, so the text is put back before each replacement.
    text->SetText("@% / @%@% - @");
    SelvikGDPRPopUp::FieldApplier field{{text}, c.key, c.format};
    field.Replace();
    EXPECT_EQ(text->GetText(), c.expected);
  }

  // The forced case is the same full mapping for names in any script.
  Platform::Device::Settings().productName = "Straße Été";
  text->SetText("@%");
  // Upper case can change the length of a name: the sharp s becomes two letters, so Straße with 6
  // letters turns into STRASSE with 7. A conversion letter by letter could not give this.
  SelvikGDPRPopUp::FieldApplier{{text}, K::APP_NAME, F::FORCE_UPPER}.Replace();
  EXPECT_EQ(text->GetText(), "STRASSE ÉTÉ");
}

TEST_F(SelvikGDPRPopUpTest, TwoPagesWithOneStateAreATemplateErrorAndTheFirstIsKept) {
  // Open would clone the template unchanged, so this test changes the source first, then clones it
  // and calls Init itself.
  SelvikGDPRPopUp* source = GDPRPopUpTemplate::Build();
  source->Pages[4]->PageState = STATE::SURE;  // SureSure now claims SURE too
  popup = Platform::Instantiate(*source);
  popup->Init();

  EXPECT_TRUE(capture.Contains(LogLevel::Error, "template error: page SureSure holds the state SURE of page Sure"));
  // With two pages claiming SURE, the switch must reach the one that held the state first, not the
  // one that came later in the list.
  popup->SwitchPage(STATE::SURE);
  EXPECT_EQ(Shown(), Strings{"Sure"});
}

TEST_F(SelvikGDPRPopUpTest, AStateWithoutAPageIsLoggedAndShowsNothing) {
  SelvikGDPRPopUp* source = GDPRPopUpTemplate::Build();
  source->Pages.pop_back();  // Notification
  popup = Platform::Instantiate(*source);
  popup->Init();

  // NOTIFICATION is a valid state whose page was taken out of the list. The switch hides the first
  // page before it finds no replacement, which leaves the popup without a page and not open.
  popup->SwitchPage(STATE::NOTIFICATION);

  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[gdpr]: No Page for GDPR popup state : NOTIFICATION"));
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_TRUE(popup->Background->ActiveSelf()) << "the background keeps its last setting";
}

TEST_F(SelvikGDPRPopUpTest, SwitchingByNumberRefusesNumbersThatAreNoState) {
  Open();
  popup->SwitchPage(static_cast<int>(STATE::SURE));
  EXPECT_EQ(Shown(), Strings{"Sure"});

  // Unlike a known state without a page, a number that is no state is refused before the current
  // state changes, so SURE stays in force.
  popup->SwitchPage(42);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "No Page for GDPR popup state : 42"));
  EXPECT_EQ(popup->ActualState, STATE::SURE);
}

TEST_F(SelvikGDPRPopUpTest, ThePrivacyLinkOpensItsAddress) {
  // Set before Open because the link's text is filled from this value at creation.
  GDPRConfig::Instance()->linkToPrivacy = "https://example.org/privacy";
  Open();
  ASSERT_TRUE(Click("Pages/FirstOpen/PrivacyLink"));
  EXPECT_EQ(Platform::Device::OpenedURLs(), Strings{"https://example.org/privacy"});
}

// ---- The provider ----------------------------------------------------------------------------

TEST_F(SelvikGDPRPopUpTest, TheProviderMakesOnePopUpKeptAcrossLoadsAndRelaysItsEvents) {
  // Selects the template for the provider. Without it each show call only logs an error, as the
  // next test checks.
  UseShippedPopUp();
  SelvikGDPRProvider provider;
  std::vector<std::string> shown;
  // Each event becomes one string, so that location, force flag and name are compared together,
  // for example "main scene forced SELVIK".
  provider.OnPopUpShown().Add([&](std::string location, bool isForced, std::string name) {
    shown.push_back(location + (isForced ? " forced " : " ") + name);
  });
  int providerCloses = 0;
  provider.OnPopUpClosed().Add([&] { ++providerCloses; });

  EXPECT_TRUE(provider.ShowInitPopUp("Init"));
  SelvikGDPRPopUp* first = provider.PopUpInstance();
  EXPECT_TRUE(provider.ReShowPopUp("main scene"));
  // The same pointer after a second show proves that the popup was reused and not cloned again.
  EXPECT_EQ(provider.PopUpInstance(), first);
  EXPECT_EQ(ShownPages(first), Strings{"ConsentChoice"});
  EXPECT_TRUE(provider.ShowNotification());
  EXPECT_EQ(ShownPages(first), Strings{"Notification"});
  // Three shows but two entries: ShowNotification raises no shown event, and only the show through
  // ReShowPopUp counts as forced.
  EXPECT_EQ(shown, (Strings{"Init SELVIK", "main scene forced SELVIK"}));

  // The fixture's events object is kept across the load by hand. Nothing here does so for the
  // popup, which the provider must have kept itself.
  Platform::KeepAcrossLoads(events->Owner());
  Platform::Engine::LoadScene();
  ASSERT_EQ(provider.PopUpInstance(), first);
  // The click goes to the popup after the load, so the count below shows that the provider is
  // still listening to it.
  ASSERT_TRUE(ClickOn("Pages/Notification/Close", first));
  EXPECT_EQ(providerCloses, 1);
}

TEST_F(SelvikGDPRPopUpTest, WithoutATemplateTheProviderLogsAndStillRaisesTheShownEvent) {
  SelvikGDPRProvider provider;
  int shown = 0;
  provider.OnPopUpShown().Add([&](std::string, bool, std::string) { ++shown; });

  EXPECT_FALSE(provider.ShowInitPopUp("Init"));
  EXPECT_FALSE(provider.ReShowPopUp("main scene"));
  EXPECT_FALSE(provider.ShowNotification());

  // The first two calls raise the event although they return false and show nothing;
  // ShowNotification does not. All three log the error.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(capture.Count(LogLevel::Error, "No GDPR popup selected in the GDPRConfig!"), 3);
  EXPECT_EQ(provider.PopUpInstance(), nullptr);
}

TEST_F(SelvikGDPRPopUpTest, DestroyingTheProviderDestroysItsPopUp) {
  UseShippedPopUp();
  // A plain pointer would keep its value after the destruction; the handle turns false once the
  // popup is gone.
  Platform::Handle<SelvikGDPRPopUp> held;
  {
    // The inner block ends the provider's life before the step, so the popup can only have gone
    // with it.
    SelvikGDPRProvider provider;
    provider.ShowInitPopUp("Init");
    held = provider.PopUpInstance();
  }
  Step();
  EXPECT_FALSE(held);
}

}  // namespace
