/*
 * Checks what the haptic handler sets up on its first Trigger and that later calls reuse it. The
 * handler works through static members, so the order of the triggers within a test matters: the
 * first one prepares the generators and fetches the Android objects. Log lines serve as the
 * evidence for the generators.
 */
#include "services/device/FeedbackHapticHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Android.h"
#include "platform/Log.h"
#include "platform/Vibrator.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::ZTK::FeedbackHaptic::FeedbackHapticHandler;
using Selvik::ZTK::FeedbackHaptic::FeedbackHapticType;

class FeedbackHapticHandlerTest : public EngineTest {
 protected:
  // The test framework builds a new fixture for each test, so each one starts with an empty
  // capture.
  LogCapture capture;
};

TEST_F(FeedbackHapticHandlerTest, FirstTriggerPreparesFiveGeneratorsAndNoTriggerVibrates) {
  FeedbackHapticHandler::Trigger(FeedbackHapticType::Success);
  // One trigger of Success prepares all five generators, in this order. None is listed for
  // Failure, which is triggered further down.
  EXPECT_EQ(capture.Texts(LogLevel::Info), (std::vector<std::string>{
                                               "Instantiate iOS feedback generator SelectionChange",
                                               "Instantiate iOS feedback generator ImpactLight",
                                               "Instantiate iOS feedback generator ImpactMedium",
                                               "Instantiate iOS feedback generator ImpactHeavy",
                                               "Instantiate iOS feedback generator Success",
                                           }));
  // Drops the setup lines, so that the empty capture below proves that later triggers prepare
  // nothing again.
  capture.Clear();
  FeedbackHapticHandler::Trigger(FeedbackHapticType::Success);
  FeedbackHapticHandler::Trigger(FeedbackHapticType::Failure);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_TRUE(Platform::Vibrator::Vibrations().empty());
  EXPECT_FALSE(FeedbackHapticHandler::IsSupportedForPlateform());
}

TEST_F(FeedbackHapticHandlerTest, FirstUseTakesThePlayerTheActivityAndTheVibratorOnce) {
  FeedbackHapticHandler::Trigger(FeedbackHapticType::ImpactLight);
  // The second trigger is what gives the count of service requests its meaning: it must stay at 1.
  FeedbackHapticHandler::Trigger(FeedbackHapticType::ImpactHeavy);
  ASSERT_TRUE(FeedbackHapticHandler::enginePlayer());
  EXPECT_EQ(FeedbackHapticHandler::enginePlayer()->ClassName(), Platform::Android::kPlayerClass);
  EXPECT_EQ(FeedbackHapticHandler::currentActivity(), Platform::Android::CurrentActivity());
  ASSERT_TRUE(FeedbackHapticHandler::vibrator());
  EXPECT_EQ(FeedbackHapticHandler::vibrator()->ClassName(), Platform::Vibrator::kClassName);
  EXPECT_EQ(Platform::Vibrator::ServiceRequests(), 1);
}

TEST_F(FeedbackHapticHandlerTest, WithoutDebugThePreparationIsSilent) {
  // Switched off before the first trigger, because the info lines are written during the
  // preparation.
  FeedbackHapticHandler::Debug = false;
  FeedbackHapticHandler::Trigger(FeedbackHapticType::None);
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(FeedbackHapticHandlerTest, AnAndroidSideOutOfReachIsAWarningNotAFailure) {
  // A player class without a current activity.
  Platform::Android::RegisterClass(std::make_shared<Platform::AndroidJavaClass>(Platform::Android::kPlayerClass));
  FeedbackHapticHandler::Trigger(FeedbackHapticType::Success);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "[FeedbackHapticHandler] The vibrator service cannot be reached: "
                                                  "java.lang.NoSuchFieldError: com.parvenza.platform.PlayerActivity.currentActivity"));
  EXPECT_FALSE(FeedbackHapticHandler::vibrator());
  // The missing activity costs only the vibrator; the preparation of the generators still runs in
  // full.
  EXPECT_EQ(capture.Count(LogLevel::Info, "Instantiate iOS feedback generator"), 5);
}

}  // namespace
