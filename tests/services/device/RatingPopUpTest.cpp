/*
 * Drives the rating request and the three native popups (rating, dialog and message) against a
 * scripted plug-in. Creating a popup queues a plug-in call that runs in the next frame step; the
 * pressed button comes back as text, is turned into a state and is raised through a static event,
 * which for a rating request resolves its promise. Rating and declining save the flag, while Later
 * and unknown answers leave it unset. As the events are static, tests that add listeners remove
 * them again.
 */
#include "services/device/RatingPopUp.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backoffice/requests/DataSave.h"
#include "platform/Engine.h"
#include "platform/NativePopups.h"
#include "platform/Promise.h"
#include "services/device/AndroidDialog.h"
#include "services/device/AndroidMessage.h"
#include "services/device/AndroidRateUsPopUp.h"
#include "services/device/NativeRateUS.h"
#include "services/device/PopupView.h"
#include "services/device/internal/ButtonIndex.h"
#include "tests/services/PlayerServicesTest.h"

namespace {

using Platform::LogLevel;
using Platform::NativePopupCall;
using Platform::NativePopups;
using Platform::Promise;
using Platform::ScriptedReply;
using Selvik::Services::MetaGame::Rating::AndroidDialog;
using Selvik::Services::MetaGame::Rating::AndroidMessage;
using Selvik::Services::MetaGame::Rating::AndroidRateUsPopUp;
using Selvik::Services::MetaGame::Rating::MESSAGE_STATE;
using Selvik::Services::MetaGame::Rating::PopupView;
using Selvik::Services::MetaGame::Rating::RatingPopUp;
using Selvik::Shell::DataSave;

// Expected both from AppPageUrl and as the only argument of the call that opens the rating page.
constexpr const char* kAppPage = "https://play.google.com/store/apps/details?id=com.selvik.parvenza";

class RatingPopUpTest : public PlayerServicesTest {
 protected:
  void SetUp() override {
    PlayerServicesTest::SetUp();
    StartServices();
    // Keeps a shown dialog waiting until Press answers it. Without a script the desktop gives its
    // own answer and the tests could not choose the button.
    NativePopups::Script(ScriptedReply::Later);
  }
  // The completion events are static and not tied to any fixture object, so listeners of the ended
  // run are cleared here by hand.
  void RestartServices() override { ClearPopupEvents(); }

  static void ClearPopupEvents() {
    AndroidRateUsPopUp::onRateUSPopupComplete.Clear();
    AndroidDialog::onDialogPopupComplete.Clear();
    AndroidMessage::onMessagePopupComplete.Clear();
  }

  // The first two texts appear in the dialog. The third is not shown to the player but is reported
  // as the location of the popup event.
  static Promise<MESSAGE_STATE> Ask() { return RatingPopUp::ShowRatePopUp("Like the Game?", "Rate US", "chesthouse"); }

  // The plug-in's answer to the waiting dialog, delivered at the end of the frame.
  void Press(const std::string& button) {
    // A failed assertion leaves only this helper, so the calling test goes on after it.
    ASSERT_TRUE(NativePopups::Answer(button));
    Step();
  }

  static std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const NativePopupCall& call : NativePopups::Calls()) names.push_back(call.method);
    return names;
  }

  // The default also covers a key that was never written, so false alone does not tell a missing
  // flag from a stored false.
  static bool AlreadyRated() { return DataSave::Get(RatingPopUp::kAlreadyRatedKey, false); }
  static bool PopupObjectExists(const char* name) {
    // Looks at root objects only, so a popup placed under a parent would not be found.
    for (Platform::SceneObject* root : Platform::Engine::RootObjects())
      if (root->Name() == name) return true;
    return false;
  }
};

TEST_F(RatingPopUpTest, LaterRemindsWithoutTheFlagAndTheNextRequestShowsTheDialogAgain) {
  Promise<MESSAGE_STATE> answer = Ask();
  Step();  // the plug-in call runs on the UI thread
  ASSERT_EQ(NativePopups::Calls().size(), 1u);
  // A copy, so that calls recorded later cannot change what is checked here.
  const NativePopupCall shown = NativePopups::Calls()[0];
  EXPECT_EQ(shown.method, "ShowRatePopup");
  EXPECT_EQ(shown.args, (std::vector<std::string>{"Like the Game?", "Rate US", "Rate app", "Later", "No, thanks"}));
  EXPECT_TRUE(shown.onUiThread);
  EXPECT_TRUE(answer.IsPending());

  // The answer is the index of the button in the order of the texts above: 0 is Rate app, 1 is
  // Later and 2 is No, thanks.
  Press("1");
  ASSERT_TRUE(answer.IsResolved());
  EXPECT_EQ(answer.Value(), MESSAGE_STATE::REMIND);
  EXPECT_FALSE(AlreadyRated());
  // Later must not write the key at all; a stored false would pass the check before this one.
  EXPECT_FALSE(DataSave::Exist(RatingPopUp::kAlreadyRatedKey));
  EXPECT_FALSE(PopupObjectExists(AndroidRateUsPopUp::kObjectName));

  Promise<MESSAGE_STATE> again = Ask();
  Step();
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"ShowRatePopup", "ShowRatePopup"}));
  EXPECT_TRUE(again.IsPending());
}

TEST_F(RatingPopUpTest, NoThanksDeclinesForGoodWithoutOpeningTheStore) {
  Promise<MESSAGE_STATE> answer = Ask();
  Step();
  Press("2");
  EXPECT_EQ(answer.Value(), MESSAGE_STATE::DECLINED);
  EXPECT_TRUE(AlreadyRated());
  // Opening a page would need one more frame to reach the UI thread, so the calls are read only
  // after it.
  Step();
  EXPECT_EQ(CallNames(), std::vector<std::string>{"ShowRatePopup"});
}

TEST_F(RatingPopUpTest, RateAppOpensTheRatingPageWithTheAppLinkAndRates) {
  Promise<MESSAGE_STATE> answer = Ask();
  Step();
  Press("0");
  EXPECT_EQ(answer.Value(), MESSAGE_STATE::RATED);
  EXPECT_TRUE(AlreadyRated());
  Step();  // the page is opened on the UI thread
  ASSERT_EQ(NativePopups::Calls().size(), 2u);
  EXPECT_EQ(NativePopups::Calls()[1].method, "OpenAppRatingPage");
  EXPECT_EQ(NativePopups::Calls()[1].args, std::vector<std::string>{kAppPage});
  EXPECT_EQ(RatingPopUp::AppPageUrl(), kAppPage);
}

TEST_F(RatingPopUpTest, RequestAfterRatingReportsThePopupAndIsRefused) {
  // The promise is dropped at once, yet the answer must still be handled and the flag saved for
  // the refusal below to happen.
  Ask();
  Step();
  Press("0");
  Restart();  // the flag is kept for good
  StartServices();
  Promise<MESSAGE_STATE> refused = Ask();
  // No step comes before this check: the refusal is already there when the call returns.
  ASSERT_TRUE(refused.IsRejected());
  try {
    std::rethrow_exception(refused.Error());
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Already rated app.");
  }
  // The popup event is reported even though the request is refused and no dialog appears.
  EXPECT_EQ(Events(), std::vector<std::string>{"show popup"});
  const auto& shown = Provider("Alpha").Last("show popup");
  EXPECT_EQ(shown.parameters.at("name").ToString(), "rating");
  EXPECT_EQ(shown.parameters.at("location").ToString(), "chesthouse");
  // Gives a wrongly created popup the frame it would need to call the plug-in.
  Step();
  EXPECT_TRUE(NativePopups::Calls().empty());
}

TEST_F(RatingPopUpTest, EveryShownRequestReportsThePopupToo) {
  // Neither request gets a frame step, so the events must be reported within the calls themselves.
  Ask();
  Ask();
  EXPECT_EQ(Events(), (std::vector<std::string>{"show popup", "show popup"}));
}

TEST_F(RatingPopUpTest, UnknownOrNonNumericAnswerClosesWithoutRatingOrOpeningAPage) {
  // The values cover an index just past the last button, a negative one, text, an empty answer, a
  // number too large for 16 bits and a fraction.
  for (const std::string button : {"3", "-1", "abc", "", "99999", "1.5"}) {
    SCOPED_TRACE("\"" + button + "\"");
    // Without this, a warning from an earlier pass would still be in the capture.
    capture.Clear();
    Promise<MESSAGE_STATE> answer = Ask();
    Step();
    Press(button);
    ASSERT_TRUE(answer.IsResolved());
    EXPECT_EQ(answer.Value(), MESSAGE_STATE::CLOSED);
    // The unset flag is also what allows the next pass to ask again.
    EXPECT_FALSE(AlreadyRated());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "[AndroidRateUsPopUp] Unknown answer \"" + button + "\""));
    Step();
    EXPECT_FALSE(PopupObjectExists(AndroidRateUsPopUp::kObjectName));
  }
  for (const std::string& name : CallNames()) EXPECT_EQ(name, "ShowRatePopup");
}

TEST_F(RatingPopUpTest, ButtonIndicesReadAsSixteenBitNumbers) {
  using Selvik::Services::MetaGame::Rating::internal::ParseButtonIndex;
  // Spaces around the number and one sign are accepted; a second sign, a sign alone or a trailing
  // letter is not. 32767 is the largest 16-bit value, and 32768 gives no value instead of wrapping
  // round to a negative index.
  const std::vector<std::pair<std::string, std::optional<std::int16_t>>> cases = {
      {"0", 0}, {" 2 ", 2}, {"+1", 1}, {"-7", -7}, {"32767", 32767}, {"32768", std::nullopt},
      {"", std::nullopt}, {"abc", std::nullopt}, {"1a", std::nullopt}, {"+-1", std::nullopt}, {"+", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseButtonIndex(text), expected);
  }
}

TEST_F(RatingPopUpTest, FailingPluginCallIsAWarningAndThePopupWaitsForEver) {
  // The Java exception is caught and logged, but nothing answers in its place. The promise
  // therefore stays pending and the popup object stays in the scene.
  NativePopups::FailNextCall("no window");
  Promise<MESSAGE_STATE> answer = Ask();
  Step();
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "[AndroidNative] ShowRatePopup failed: java.lang.RuntimeException: no window"));
  StepFrames(3);
  EXPECT_TRUE(answer.IsPending());
  EXPECT_TRUE(PopupObjectExists(AndroidRateUsPopUp::kObjectName));
  // No dialog is waiting in the plug-in, so no later answer can end this request.
  EXPECT_EQ(NativePopups::Waiting(), 0);
}

TEST_F(RatingPopUpTest, AnEarlierRequestIgnoresLaterAnswers) {
  Promise<MESSAGE_STATE> first = Ask();
  Step();
  Press("1");
  Promise<MESSAGE_STATE> second = Ask();
  Step();
  // Both requests are served by the same static event, so this answer would reach the first one
  // too if it were still listening.
  Press("2");
  EXPECT_EQ(first.Value(), MESSAGE_STATE::REMIND);
  EXPECT_EQ(second.Value(), MESSAGE_STATE::DECLINED);
  // Answered requests stop listening.
  EXPECT_EQ(AndroidRateUsPopUp::onRateUSPopupComplete.Count(), 0u);
}

TEST_F(RatingPopUpTest, ARequestNotHeldBySharedPointerIsRefusedWithoutAPopup) {
  // A request on the stack has no shared owner to keep it alive until the answer arrives, so it is
  // rejected before a popup is created.
  Selvik::Services::MetaGame::Rating::NativeRateUS request("Like the Game?", "Rate US");
  EXPECT_TRUE(request.InitRateUS().IsRejected());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[NativeRateUS] A request must be held by a shared pointer"));
  EXPECT_FALSE(PopupObjectExists(AndroidRateUsPopUp::kObjectName));
}

TEST_F(RatingPopUpTest, OnTheDesktopTheDialogAsksAgainLater) {
  NativePopups::ResetForTests();  // no script: the shipped settings' answer, "Ask me later"
  Promise<MESSAGE_STATE> answer = Ask();
  Step();
  ASSERT_TRUE(answer.IsResolved());
  EXPECT_EQ(answer.Value(), MESSAGE_STATE::REMIND);
}

TEST_F(RatingPopUpTest, ShorterCreatorsFillTheDefaultTexts) {
  AndroidRateUsPopUp* rate = AndroidRateUsPopUp::Create();
  AndroidDialog* dialog = AndroidDialog::Create("Update", "A new version");
  AndroidMessage* message = AndroidMessage::Create("Saved", "Your game is saved");
  EXPECT_EQ(rate->Owner()->Name(), "AndroidRateUsPopUp");
  EXPECT_EQ(dialog->Owner()->Name(), "AndroidDialogPopup");
  EXPECT_EQ(message->Owner()->Name(), "AndroidMessagePopup");
  // All three calls wait for this frame and then run in the order in which the popups were
  // created.
  Step();
  std::vector<NativePopupCall> calls = NativePopups::Calls();
  ASSERT_EQ(calls.size(), 3u);
  // These default button texts differ from the ones ShowRatePopUp passes, which are Rate app and
  // Later.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Like the Game?", "Rate US", "Rate Now", "Ask me later", "No, thanks"}));
  EXPECT_EQ(calls[1].method, "ShowDialogPopup");
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"Update", "A new version", "Yes", "No"}));
  EXPECT_EQ(calls[2].method, "ShowMessagePopup");
  EXPECT_EQ(calls[2].args, (std::vector<std::string>{"Saved", "Your game is saved", "Ok"}));
}

TEST_F(RatingPopUpTest, DialogAnswersYesOpeningItsPageNoOrClosed) {
  struct Case {
    const char* button;
    MESSAGE_STATE state;
    bool opensPage;
  };
  // Only the indices 0 and 1 have a meaning. Both the unknown index 2 and the word yes, which is
  // not a number, count as closed.
  const std::vector<Case> cases = {
      {"0", MESSAGE_STATE::YES, true}, {"1", MESSAGE_STATE::NO, false},
      {"2", MESSAGE_STATE::CLOSED, false}, {"yes", MESSAGE_STATE::CLOSED, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Empties the record of calls, so that pages opened by an earlier case are not counted again.
    // The script has to be set after it, because the reset drops the script.
    NativePopups::ResetForTests();
    NativePopups::Script(ScriptedReply::AtOnce, c.button);
    std::vector<MESSAGE_STATE> states;
    // The listener refers to the local vector, so it must be removed before this pass ends.
    auto token = AndroidDialog::onDialogPopupComplete.Add([&](MESSAGE_STATE state) { states.push_back(state); });
    // The address can be set after Create because the dialog is shown and answered only in the
    // following step.
    AndroidDialog::Create("Update", "A new version")->urlString = "https://example.com/update";
    Step();  // shown and answered
    Step();  // a page opened from the answer runs on the UI thread
    AndroidDialog::onDialogPopupComplete.Remove(token);
    EXPECT_EQ(states, std::vector<MESSAGE_STATE>{c.state});
    std::vector<std::string> pages;
    for (const NativePopupCall& call : NativePopups::Calls())
      if (call.method == "OpenWebPage") pages.push_back(call.args.at(0));
    // An answer other than yes must open no page, even though the address was set.
    EXPECT_EQ(pages, c.opensPage ? std::vector<std::string>{"https://example.com/update"} : std::vector<std::string>{});
    EXPECT_FALSE(PopupObjectExists(AndroidDialog::kObjectName));
  }
}

TEST_F(RatingPopUpTest, MessageAnswersOkToAnyNumberAndClosedOtherwise) {
  // A message has a single button, so its index does not matter: 0 and 4 both give OK, and only
  // text that is no number counts as closed.
  for (const auto& [button, state] : std::vector<std::pair<std::string, MESSAGE_STATE>>{
           {"0", MESSAGE_STATE::OK}, {"4", MESSAGE_STATE::OK}, {"ok", MESSAGE_STATE::CLOSED}}) {
    SCOPED_TRACE(button);
    NativePopups::Script(ScriptedReply::AtOnce, button);
    std::vector<MESSAGE_STATE> states;
    auto token = AndroidMessage::onMessagePopupComplete.Add([&](MESSAGE_STATE s) { states.push_back(s); });
    AndroidMessage::Create("Saved", "Your game is saved");
    Step();
    AndroidMessage::onMessagePopupComplete.Remove(token);
    EXPECT_EQ(states, std::vector<MESSAGE_STATE>{state});
    EXPECT_FALSE(PopupObjectExists(AndroidMessage::kObjectName));
  }
}

TEST_F(RatingPopUpTest, PopupViewLogsThePressedButtonsWhileEnabled) {
  auto* view = Platform::SceneObject::Create("Popups")->AddComponent<PopupView>();
  // Drops anything logged while the view was created, since the list below is compared as a whole.
  capture.Clear();
  // The events are raised directly, so neither a popup object nor the plug-in takes part.
  AndroidRateUsPopUp::onRateUSPopupComplete.Invoke(MESSAGE_STATE::RATED);
  AndroidRateUsPopUp::onRateUSPopupComplete.Invoke(MESSAGE_STATE::REMIND);
  AndroidRateUsPopUp::onRateUSPopupComplete.Invoke(MESSAGE_STATE::DECLINED);
  AndroidDialog::onDialogPopupComplete.Invoke(MESSAGE_STATE::YES);
  AndroidDialog::onDialogPopupComplete.Invoke(MESSAGE_STATE::NO);
  // The message line does not depend on the state: CLOSED is logged as the Ok button too.
  AndroidMessage::onMessagePopupComplete.Invoke(MESSAGE_STATE::CLOSED);
  const std::vector<std::string> expected = {"Rate Button pressed", "Remind Button pressed", "Declined Button pressed",
                                             "Yes button pressed",  "No button pressed",     "Ok button Clicked"};
  EXPECT_EQ(capture.Texts(LogLevel::Info), expected);
  view->SetEnabled(false);
  AndroidMessage::onMessagePopupComplete.Invoke(MESSAGE_STATE::OK);
  // A disabled view must have stopped listening, so the count stays at six.
  EXPECT_EQ(capture.Texts(LogLevel::Info).size(), expected.size());
}

}  // namespace
