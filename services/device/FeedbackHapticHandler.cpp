/*
 * Runs two separate once-per-run steps behind static entry points: fetching the Android objects,
 * and logging one line per generator kind. Trigger reaches both through Init, while the three
 * accessors need only the fetch. Each step has its own flag, and the fetched objects live in one
 * holder shared by all the methods.
 */
#include "services/device/FeedbackHapticHandler.h"

#include <exception>
#include <string>

#include "platform/Android.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "platform/Vibrator.h"

namespace Selvik::ZTK::FeedbackHaptic {
namespace {

// The flag records that the fetch was attempted, not that it succeeded, so pointers may be null
// while it is true.
struct AndroidSide {
  bool taken = false;
  std::shared_ptr<Platform::AndroidJavaClass> enginePlayer;
  Platform::AndroidJavaObjectPtr currentActivity;
  Platform::AndroidJavaObjectPtr vibrator;
};

AndroidSide& side() {
  static AndroidSide held;
  return held;
}

// Only logs: a generator of the phone's haptic engine is prepared by the platform, not here.
void PrepareFeedbackGenerator(FeedbackHapticType type) {
  if (FeedbackHapticHandler::Debug)
    Platform::Log::Info("Instantiate iOS feedback generator " + std::string(ToString(type)));
}

}  // namespace

void FeedbackHapticHandler::Trigger(FeedbackHapticType feedbackHapticType) { Init(); }

std::shared_ptr<Platform::AndroidJavaClass> FeedbackHapticHandler::enginePlayer() {
  EnsureFirstUse();
  return side().enginePlayer;
}

Platform::AndroidJavaObjectPtr FeedbackHapticHandler::currentActivity() {
  EnsureFirstUse();
  return side().currentActivity;
}

Platform::AndroidJavaObjectPtr FeedbackHapticHandler::vibrator() {
  EnsureFirstUse();
  return side().vibrator;
}

#ifdef PARVENZA_TEST_HOOKS
void FeedbackHapticHandler::ResetForTests() {
  side() = AndroidSide{};
  _feedbackGeneratorsSetUp = false;
  Debug = true;
}
PARVENZA_TEST_RESET("FeedbackHapticHandler", State, &FeedbackHapticHandler::ResetForTests);
#endif

void FeedbackHapticHandler::Init() {
  EnsureFirstUse();
  if (_feedbackGeneratorsSetUp) return;
  // Walks the enumerators by number, 0 to 4, so Warning, Failure and None get no generator.
  for (int type = static_cast<int>(FeedbackHapticType::SelectionChange); type <= static_cast<int>(FeedbackHapticType::Success);
       ++type)
    PrepareFeedbackGenerator(static_cast<FeedbackHapticType>(type));
  _feedbackGeneratorsSetUp = true;
}

void FeedbackHapticHandler::EnsureFirstUse() {
  AndroidSide& android = side();
  if (android.taken) return;
  // Set before the attempt, so a failed fetch is not repeated and warns once.
  android.taken = true;
  // Each object comes from the one before. If getSystemService throws, the player class and
  // activity stay held and only the vibrator is null.
  try {
    android.enginePlayer = Platform::Android::FindClass(Platform::Android::kPlayerClass);
    android.currentActivity =
        Platform::AndroidValueAs<Platform::AndroidJavaObjectPtr>(android.enginePlayer->GetStatic("currentActivity"));
    android.vibrator = Platform::AndroidValueAs<Platform::AndroidJavaObjectPtr>(
        android.currentActivity->Call("getSystemService", {std::string(Platform::Vibrator::kServiceName)}));
  } catch (const std::exception& failure) {
    Platform::Log::Warning(std::string("[FeedbackHapticHandler] The vibrator service cannot be reached: ") + failure.what());
  }
}

}  // namespace Selvik::ZTK::FeedbackHaptic
