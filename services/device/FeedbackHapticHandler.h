// FeedbackHapticHandler: the game's single entry for vibrations. It only prepares itself: the
// first Trigger of a run prepares one feedback generator for each of SelectionChange to Success
// (each logs "Instantiate iOS feedback generator " + the type's name), and no Trigger vibrates.
//
//   FeedbackHapticHandler::Trigger(FeedbackHapticType::Success);   // five lines the first time
//   FeedbackHapticHandler::Trigger(FeedbackHapticType::Success);   // nothing
//   FeedbackHapticHandler::IsSupportedForPlateform();              // false
//
// On first use the class takes the engine's Android player class, its current activity and the
// activity's "vibrator" service through the Android bridge; a failure there is a warning and
// leaves the field empty. Main thread only.
#pragma once

#include <memory>

#include "platform/AndroidJavaObject.h"
#include "services/device/FeedbackHapticType.h"

namespace Selvik::ZTK::FeedbackHaptic {

class FeedbackHapticHandler {
 public:
  FeedbackHapticHandler() = delete;

  // Runs Init and nothing else.
  static void Trigger(FeedbackHapticType feedbackHapticType);
  static bool IsSupportedForPlateform() { return false; }

  // The Android side, taken on first use (null when it could not be reached).
  static std::shared_ptr<Platform::AndroidJavaClass> enginePlayer();
  static Platform::AndroidJavaObjectPtr currentActivity();
  static Platform::AndroidJavaObjectPtr vibrator();

  // Whether the preparation logs its lines.
  static inline bool Debug = true;

#ifdef PARVENZA_TEST_HOOKS
  // Tests: back to the state before first use (a restart).
  static void ResetForTests();
#endif

 private:
  // Prepares the generators, once per run.
  static void Init();
  // Takes the Android side, once.
  static void EnsureFirstUse();

  static inline bool _feedbackGeneratorsSetUp = false;
};

}  // namespace Selvik::ZTK::FeedbackHaptic
