// AdvertisingIdentifier: the platform's request for the device's advertising identifier and
// whether the player lets apps track with it. The request answers once, later, on the main
// thread: the identifier, the tracking flag and an error text (empty on success).
//
//   Platform::AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(
//       [](const std::string& id, bool trackingEnabled, const std::string& error) { ... });
//   Platform::AdvertisingIdentifier::Script(Platform::ScriptedReply::Later, {});   // tests
//
// This is the stand-in: it counts the requests, and answers as scripted: at once (queued for the
// main thread's next bridge pump, Android.h: the end of the frame), later (when the test calls
// Answer), or never. Without a script it answers as the settings "Android/AndroidSettings" say:
// "advertisingIdReply" (default "AtOnce") with "advertisingId" (default "": a desktop has none),
// "advertisingTrackingEnabled" (default false) and "advertisingIdError" (default "").
//
// The identifier is personal data: nothing here logs it.
#pragma once

#include <functional>
#include <string>

#include "platform/ScriptedReply.h"

namespace Platform {

struct AdvertisingIdAnswer {
  std::string advertisingId;
  bool trackingEnabled = false;
  std::string error;  // empty: the request succeeded
};

class AdvertisingIdentifier {
 public:
  AdvertisingIdentifier() = delete;

  using Callback =
      std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;

  // Starts the request; the callback runs at most once, on the main thread, never inside this
  // call. A null callback is ignored.
  static void RequestAdvertisingIdentifierAsync(Callback callback);

  // How the requests made from now on answer, and with what.
  static void Script(ScriptedReply reply, AdvertisingIdAnswer answer);
  // Answers the oldest request kept waiting; false when none waits.
  static bool Answer(AdvertisingIdAnswer answer);
  // Requests kept waiting for Answer.
  static int Waiting();
  // Requests made since the last reset.
  static int Requests();

#ifdef PARVENZA_TEST_HOOKS
  // Nothing counted or waiting, answers as the settings say. Called by Android::ResetForTests.
  static void ResetForTests();
#endif
};

}  // namespace Platform
