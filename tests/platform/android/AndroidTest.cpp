#include "platform/Android.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Vibrator.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::Android;
using Platform::AndroidJavaClass;
using Platform::AndroidJavaException;
using Platform::AndroidJavaObjectPtr;
using Platform::AndroidJavaRunnable;
using Platform::AndroidValue;
using Platform::AndroidValueAs;
using Platform::LogCapture;
using Platform::LogLevel;

// A scene component that keeps the messages of one method.
class Listener : public Platform::Component, public Platform::AndroidMessageReceiver {
 public:
  explicit Listener(std::string method) : _method(std::move(method)) {}
  bool OnAndroidMessage(std::string_view methodName, const std::string& message) override {
    // Returning false tells the sender that this component did not take the message; when no
    // component on the object takes it, SendMessage logs a warning.
    if (methodName != _method) return false;
    messages.push_back(message);
    return true;
  }
  std::vector<std::string> messages;

 private:
  std::string _method;
};

// A class a test plays: one static operation that answers its argument twice.
class Echo : public AndroidJavaClass {
 public:
  Echo() : AndroidJavaClass("com.example.Echo") {}
  AndroidValue CallStatic(std::string_view method, const std::vector<AndroidValue>& args) override {
    // A wrong name and wrong arguments end in the same exception. The check must precede std::get,
    // which would throw std::bad_variant_access instead of a Java exception if the argument held
    // another type.
    if (method != "twice" || !Platform::AreTexts(args, 1)) ThrowNoSuchMethod(method);
    return std::get<std::string>(args[0]) + std::get<std::string>(args[0]);
  }
};

class AndroidTest : public EngineTest {};

// Fetches the service through the activity, as Java code would, so a call also raises the count
// that Vibrator::ServiceRequests() reports.
AndroidJavaObjectPtr Vibrator() {
  return AndroidValueAs<AndroidJavaObjectPtr>(
      Android::CurrentActivity()->Call("getSystemService", {std::string(Platform::Vibrator::kServiceName)}));
}

TEST_F(AndroidTest, ClassesAreFoundByNameAndUnknownOnesFailAsJavaDoes) {
  Android::RegisterClass(std::make_shared<Echo>());
  EXPECT_EQ(AndroidValueAs<std::string>(Android::FindClass("com.example.Echo")->CallStatic("twice", {std::string("ab")})),
            "abab");
  try {
    Android::FindClass("com.example.Missing");
    // Reached only if FindClass() returns; without it the test would pass when nothing is thrown.
    FAIL() << "no exception";
  } catch (const AndroidJavaException& e) {
    EXPECT_STREQ(e.what(), "java.lang.ClassNotFoundException: com.example.Missing");
  }
  EXPECT_THROW(Android::FindClass("com.example.Echo")->CallStatic("thrice", {std::string("ab")}), AndroidJavaException);
  EXPECT_THROW(Android::FindClass("com.example.Echo")->GetStatic("count"), AndroidJavaException);
}

TEST_F(AndroidTest, CurrentActivityIsTheOneOfThePlayerClass) {
  AndroidJavaObjectPtr activity = Android::CurrentActivity();
  ASSERT_TRUE(activity);
  EXPECT_EQ(activity->ClassName(), Android::kActivityClass);
  // Compares pointers, not contents: repeated calls must hand out the same activity object.
  EXPECT_EQ(activity, Android::CurrentActivity());
  EXPECT_THROW(activity->Call("finish"), AndroidJavaException);
  // One application context for the activity's life.
  auto context = Platform::AndroidValueAs<AndroidJavaObjectPtr>(activity->Call("getApplicationContext"));
  ASSERT_TRUE(context);
  EXPECT_EQ(context->ClassName(), Android::kApplicationClass);
  EXPECT_EQ(context, Platform::AndroidValueAs<AndroidJavaObjectPtr>(activity->Call("getApplicationContext")));
}

TEST_F(AndroidTest, UiWorkRunsAtTheEndOfTheNextFrameOnTheUiThread) {
  // One entry per run, holding the thread flag seen inside the work, so the vector shows both how
  // often it ran and where.
  std::vector<bool> ranOnUiThread;
  Android::CurrentActivity()->Call(
      "runOnUiThread", {AndroidJavaRunnable([&] { ranOnUiThread.push_back(Android::IsUiThread()); })});
  EXPECT_TRUE(ranOnUiThread.empty());
  EXPECT_FALSE(Android::IsUiThread());
  Step();
  EXPECT_EQ(ranOnUiThread, std::vector<bool>{true});
  // The flag holds just while queued work runs; it must be down again once the frame is over.
  EXPECT_FALSE(Android::IsUiThread());
  Step();
  EXPECT_EQ(ranOnUiThread.size(), 1u);
}

TEST_F(AndroidTest, MessagesReachTheNamedObjectOnTheMainThread) {
  auto* listener = Platform::SceneObject::Create("Popup")->AddComponent<Listener>("OnAnswer");
  // Listens for the same method on another object, which proves that the object name, not the
  // method alone, picks the receiver.
  auto* other = Platform::SceneObject::Create("Other")->AddComponent<Listener>("OnAnswer");
  // Answered from the UI thread, as a plug-in does; delivered in the same frame's pump.
  Android::RunOnUiThread([] { Android::SendMessage("Popup", "OnAnswer", "2"); });
  EXPECT_TRUE(listener->messages.empty());
  Step();
  EXPECT_EQ(listener->messages, std::vector<std::string>{"2"});
  EXPECT_TRUE(other->messages.empty());
}

TEST_F(AndroidTest, MessageWithoutReceiverIsDroppedWithAWarning) {
  Platform::SceneObject::Create("Popup")->AddComponent<Listener>("OnAnswer");
  LogCapture capture;
  // The two messages fail at different points: the first finds no object of that name, the second
  // finds the object but its listener declines the method.
  Android::SendMessage("Nobody", "OnAnswer", "1");
  Android::SendMessage("Popup", "OnOther", "1");
  Step();
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no active scene object \"Nobody\" takes messages"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "SendMessage OnOther has no receiver on \"Popup\""));
}

TEST_F(AndroidTest, WorkThatThrowsIsLoggedAndTheRestRuns) {
  int ran = 0;
  // The throwing work is queued first, so the counter below can reach 1 only if the exception is
  // caught around the single piece of work and not around the whole queue.
  Android::RunOnUiThread([] { throw AndroidJavaException("java.lang.IllegalStateException: boom"); });
  Android::RunOnUiThread([&] { ++ran; });
  LogCapture capture;
  Step();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[Android] Exception on the UI thread: java.lang.IllegalStateException: boom"));
}

TEST_F(AndroidTest, ResetDropsQueuedWorkAndRegisteredClasses) {
  int ran = 0;
  Android::RegisterClass(std::make_shared<Echo>());
  Android::RunOnUiThread([&] { ++ran; });
  // Reset comes before the frame that would have run the queued work, so the counter must stay at
  // 0.
  Android::ResetForTests();
  Step();
  EXPECT_EQ(ran, 0);
  EXPECT_THROW(Android::FindClass("com.example.Echo"), AndroidJavaException);
  // The built-in player class is still found, so a reset leaves the bridge usable.
  EXPECT_NO_THROW(Android::FindClass(Android::kPlayerClass));
}

TEST_F(AndroidTest, VibratorServiceRecordsWhatItIsAskedAndHasNoMotorOnTheDesktop) {
  ScopedResourceRoot resources;  // no settings file: the defaults
  AndroidJavaObjectPtr vibrator = Vibrator();
  ASSERT_TRUE(vibrator);
  EXPECT_EQ(vibrator->ClassName(), Platform::Vibrator::kClassName);
  EXPECT_EQ(Platform::Vibrator::ServiceRequests(), 1);
  EXPECT_FALSE(AndroidValueAs<bool>(vibrator->Call("hasVibrator")));
  vibrator->Call("vibrate", {std::int64_t{40}});
  // The second argument is the repeat index, and -1 means no repeat. The record keeps just the
  // timings, and a plain duration becomes a list of one: 40 is stored as {40}.
  vibrator->Call("vibrate", {std::vector<std::int64_t>{0, 10, 20}, -1});
  EXPECT_EQ(Platform::Vibrator::Vibrations(), (std::vector<std::vector<std::int64_t>>{{40}, {0, 10, 20}}));
  // A text in place of a number matches no signature, so the call throws and does not convert
  // "40".
  EXPECT_THROW(vibrator->Call("vibrate", {std::string("40")}), AndroidJavaException);
  // An unknown service is null, as on Android.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      Android::CurrentActivity()->Call("getSystemService", {std::string("teleporter")})));
}

}  // namespace
