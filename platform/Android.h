// Android: the bridge to the Android side: Java classes found by name, the engine's current
// activity, work run on the activity's UI thread, and messages back to a named scene object.
//
//   auto popups = Platform::Android::FindClass("com.example.Popups");        // throws when absent
//   Platform::Android::CurrentActivity()->Call("runOnUiThread", {Platform::AndroidJavaRunnable([] { ... })});
//   Platform::Android::SendMessage("AndroidRateUsPopUp", "OnRatePopUpCallBack", "0");  // from Java
//
// This build has no Android device: the classes are C++ stand-ins registered here (the
// engine's player class with its current activity, the native pop-up plug-in, the vibrator
// service; see NativePopups.h and Vibrator.h), and tests may register their own.
//
// Threads, as the stand-ins keep them: the activity's UI thread is a queue that the frame loop
// runs at the end of each frame (Pump), with IsUiThread() true meanwhile; messages to scene
// objects and other answers for the main thread are queued from any thread and delivered in the
// same Pump, after the UI work that was queued before it. So a plug-in that answers at once has
// its answer delivered at the end of the frame in which it was asked. Work queued while the pump
// runs waits for the next frame.
//
// A message reaches the first active scene object of that name that has a component taking
// bridge messages (AndroidMessageReceiver); every such component of that object is offered the
// message. A message nobody takes is dropped with a warning, as the engine does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AndroidJavaObject.h"

namespace Platform {

// A scene component that takes bridge messages (the engine's message by method name). Mix it
// into a Component.
class AndroidMessageReceiver {
 public:
  virtual ~AndroidMessageReceiver() = default;
  // Whether the component has the method; it runs it with the message when it does.
  virtual bool OnAndroidMessage(std::string_view methodName, const std::string& message) = 0;
};

class Android {
 public:
  Android() = delete;

  // The engine's Android player class; its static field "currentActivity" is the activity.
  static constexpr const char* kPlayerClass = "com.parvenza.platform.PlayerActivity";
  static constexpr const char* kActivityClass = "android.app.Activity";
  // The class of the application context the activity's "getApplicationContext" hands out.
  static constexpr const char* kApplicationClass = "android.app.Application";

  // The class of that name; AndroidJavaException "java.lang.ClassNotFoundException: <name>"
  // when none is registered.
  static std::shared_ptr<AndroidJavaClass> FindClass(std::string_view className);
  // Makes the class reachable under its name, replacing one of the same name (stand-ins, tests).
  static void RegisterClass(std::shared_ptr<AndroidJavaClass> javaClass);

  // The player class's current activity (the one every stand-in registered here shares).
  static AndroidJavaObjectPtr CurrentActivity();

  // Queues work for the activity's UI thread (what the activity's "runOnUiThread" does). Any
  // thread; a null runnable is ignored.
  static void RunOnUiThread(AndroidJavaRunnable runnable);
  // Whether the caller runs on the activity's UI thread.
  static bool IsUiThread();

  // Queues the message for the scene object, delivered on the main thread (see above). Any
  // thread.
  static void SendMessage(std::string objectName, std::string methodName, std::string message);
  // Queues another answer of the Java side for the main thread (a callback of the platform).
  static void RunOnMainThread(std::function<void()> action);

  // Runs the UI work, then the main-thread answers, queued so far. The frame loop calls it at the
  // end of every frame; main thread only. What a queued item throws is logged as an error.
  static void Pump();

#ifdef PARVENZA_TEST_HOOKS
  // Tests: forgets queued work, registered classes and what the stand-ins recorded; the
  // stand-ins answer as their settings say again. Engine::ResetForTests calls it.
  static void ResetForTests();
#endif
};

}  // namespace Platform
