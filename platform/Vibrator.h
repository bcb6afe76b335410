// Vibrator: the Android vibrator service, the object the current activity answers to
// getSystemService("vibrator"). It vibrates for a duration in milliseconds or along a timing
// pattern.
//
//   auto vibrator = Platform::AndroidValueAs<Platform::AndroidJavaObjectPtr>(
//       Platform::Android::CurrentActivity()->Call("getSystemService", {std::string("vibrator")}));
//   vibrator->Call("vibrate", {std::int64_t{40}});   // recorded: Platform::Vibrator::Vibrations()
//
// Operations: "vibrate" (long milliseconds), "vibrate" (long[] pattern, int repeat), "cancel",
// "hasVibrator" (bool: the setting "hasVibrator" of "Android/AndroidSettings", default false, as
// a desktop has none). This is the stand-in: it records what it is asked and moves nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/AndroidJavaObject.h"

namespace Platform {

class Vibrator : public AndroidJavaObject {
 public:
  static constexpr const char* kClassName = "android.os.Vibrator";
  static constexpr const char* kServiceName = "vibrator";

  Vibrator() : AndroidJavaObject(kClassName) {}

  AndroidValue Call(std::string_view method, const std::vector<AndroidValue>& args = {}) override;

  // Every vibration asked of any vibrator, in order: a duration as one timing, a pattern as its
  // timings.
  static std::vector<std::vector<std::int64_t>> Vibrations();
  // How many times the service was taken from an activity.
  static int ServiceRequests();

  // Called by the activity stand-in when it hands the service out.
  static void CountServiceRequest();
#ifdef PARVENZA_TEST_HOOKS
  // Nothing recorded. Called by Android::ResetForTests.
  static void ResetForTests();
#endif
};

}  // namespace Platform
