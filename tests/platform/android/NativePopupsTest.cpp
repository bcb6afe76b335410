#include "platform/NativePopups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Android.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::Android;
using Platform::AndroidJavaException;
using Platform::AndroidValue;
using Platform::NativePopups;
using Platform::ScriptedReply;

// Stands for a popup's scene object: keeps every message it is sent.
class Answers : public Platform::Component, public Platform::AndroidMessageReceiver {
 public:
  bool OnAndroidMessage(std::string_view methodName, const std::string& message) override {
    // Accepts any method and stores its name with the text, so a callback sent under the wrong
    // name shows up in the comparison and is not silently declined.
    received.push_back(std::string(methodName) + " " + message);
    return true;
  }
  std::vector<std::string> received;
};

class NativePopupsTest : public EngineTest {
 protected:
  static Answers* Popup(const char* objectName) {
    return Platform::SceneObject::Create(objectName)->AddComponent<Answers>();
  }
  static void Call(const char* method, std::vector<std::string> texts) {
    // CallStatic takes AndroidValue arguments, so each text is wrapped in one; the count and order
    // of the texts form the signature that is checked.
    std::vector<AndroidValue> args(texts.begin(), texts.end());
    Android::FindClass(NativePopups::kClassName)->CallStatic(method, args);
  }
  static void ShowRate() { Call("ShowRatePopup", {"Like it?", "Rate us", "Rate app", "Later", "No, thanks"}); }
};

TEST_F(NativePopupsTest, EachDialogAnswersItsOwnObjectAtOnceWithTheScriptedButton) {
  Answers* rate = Popup(NativePopups::kRateObject);
  Answers* dialog = Popup(NativePopups::kDialogObject);
  Answers* message = Popup(NativePopups::kMessageObject);
  // One script serves all three dialogs below, so it is not used up by the first answer.
  NativePopups::Script(ScriptedReply::AtOnce, "0");
  ShowRate();
  Call("ShowDialogPopup", {"Update?", "A new version", "Yes", "No"});
  Call("ShowMessagePopup", {"Saved", "Your game is saved", "Ok"});
  EXPECT_TRUE(rate->received.empty());  // answers reach the main thread at the end of the frame
  Step();
  EXPECT_EQ(rate->received, std::vector<std::string>{"OnRatePopUpCallBack 0"});
  EXPECT_EQ(dialog->received, std::vector<std::string>{"OnDialogPopUpCallBack 0"});
  EXPECT_EQ(message->received, std::vector<std::string>{"OnMessagePopUpCallBack 0"});
}

TEST_F(NativePopupsTest, DialogsKeptForLaterAnswerOldestFirstWhenTheTestSays) {
  Answers* rate = Popup(NativePopups::kRateObject);
  NativePopups::Script(ScriptedReply::Later);
  ShowRate();
  ShowRate();
  StepFrames(3);
  EXPECT_TRUE(rate->received.empty());
  EXPECT_EQ(NativePopups::Waiting(), 2);
  EXPECT_TRUE(NativePopups::Answer("2"));
  Step();
  EXPECT_EQ(rate->received, std::vector<std::string>{"OnRatePopUpCallBack 2"});
  EXPECT_EQ(NativePopups::Waiting(), 1);
  // The button text is passed on unchanged and need not be a number; this also empties the queue,
  // so the next Answer() returns false.
  EXPECT_TRUE(NativePopups::Answer("abc"));
  EXPECT_FALSE(NativePopups::Answer("1"));
  Step();
  EXPECT_EQ(rate->received, (std::vector<std::string>{"OnRatePopUpCallBack 2", "OnRatePopUpCallBack abc"}));
}

TEST_F(NativePopupsTest, DialogsScriptedNeverAreNeverAnswered) {
  Answers* rate = Popup(NativePopups::kRateObject);
  NativePopups::Script(ScriptedReply::Never);
  ShowRate();
  StepFrames(5);
  EXPECT_TRUE(rate->received.empty());
  EXPECT_EQ(NativePopups::Waiting(), 0);
  // A dialog that will stay silent is still recorded as a call, though it is not waiting for an
  // answer.
  EXPECT_EQ(NativePopups::Calls().size(), 1u);
}

TEST_F(NativePopupsTest, CallsAreRecordedWithTheirTextsAndThread) {
  Platform::LogCapture capture;
  NativePopups::Script(ScriptedReply::Never);
  // Queued first but run during Step(), so it is recorded second, after the direct call on the
  // next line.
  Android::RunOnUiThread([] { Call("OpenAppRatingPage", {"https://store.example/app"}); });
  Call("OpenWebPage", {"https://example.com/news"});
  Step();
  std::vector<Platform::NativePopupCall> calls = NativePopups::Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "OpenWebPage");
  EXPECT_FALSE(calls[0].onUiThread);
  EXPECT_EQ(calls[1].method, "OpenAppRatingPage");
  EXPECT_EQ(calls[1].args, std::vector<std::string>{"https://store.example/app"});
  EXPECT_TRUE(calls[1].onUiThread);
  // The addresses are opened in the order the calls ran, not the order in which the test issued
  // them.
  EXPECT_EQ(Platform::Device::OpenedURLs(),
            (std::vector<std::string>{"https://example.com/news", "https://store.example/app"}));
}

TEST_F(NativePopupsTest, AWrongSignatureOrAScriptedFailureThrowsAsJavaDoes) {
  Platform::LogCapture capture;
  EXPECT_THROW(Call("ShowRatePopup", {"only", "two"}), AndroidJavaException);
  EXPECT_THROW(Call("ShowToast", {"hi"}), AndroidJavaException);
  // Makes the next call throw with this text behind the java.lang.RuntimeException prefix, even
  // though its signature is right.
  NativePopups::FailNextCall("no window");
  try {
    ShowRate();
    FAIL() << "no exception";
  } catch (const AndroidJavaException& e) {
    EXPECT_STREQ(e.what(), "java.lang.RuntimeException: no window");
  }
  EXPECT_NO_THROW(Call("OpenWebPage", {"https://example.com"}));  // the failure was for one call
  // Calls that throw are recorded too: two with a wrong signature, one scripted failure and the
  // web page make 4.
  EXPECT_EQ(NativePopups::Calls().size(), 4u);
}

TEST_F(NativePopupsTest, WithoutAScriptDialogsAnswerAsTheSettingsSay) {
  struct Case {
    const char* settings;
    std::vector<std::string> expected;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"", {"OnRatePopUpCallBack 1"}, nullptr},  // no file: at once, "Ask me later"
      {R"({"popupReply": "AtOnce", "popupButton": "2"})", {"OnRatePopUpCallBack 2"}, nullptr},
      {R"({"popupReply": "Never"})", {}, nullptr},
      {R"({"popupReply": "Sometimes"})", {"OnRatePopUpCallBack 1"},
       R"("popupReply" is "Sometimes"; use AtOnce, Later or Never. Keeping AtOnce.)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // A fresh capture for each case keeps the warning count below from including earlier cases.
    Platform::LogCapture capture;
    ScopedResourceRoot resources;
    if (*c.settings) resources.Write("Android/AndroidSettings.json", c.settings);
    // Drops the state of the previous case after the new file is in place, so the dialog below
    // follows this case's settings.
    NativePopups::ResetForTests();
    Answers* rate = Popup(NativePopups::kRateObject);
    ShowRate();
    Step();
    EXPECT_EQ(rate->received, c.expected);
    // The exact count also proves that valid settings, or none, log no warning at all.
    EXPECT_EQ(capture.Count(Platform::LogLevel::Warning), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, c.warning));
    }
    // The next case creates an object under the same name, so this one is destroyed and given a
    // frame to go; otherwise two receivers could compete for the answer.
    Platform::Destroy(rate->Owner());
    Step();
  }
}

}  // namespace
