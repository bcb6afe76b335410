/*
 * Checks that TimeManipulation changes the time scale and the physics step together, the step
 * being 0.02 s times the scale, and that it refuses invalid scales.
 */
#include "core/tools/TimeManipulation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Tools::Extensions::TimeManipulation;
namespace Time = Platform::Time;

struct FixedCounter : Platform::Component {
  void FixedUpdate() override {
    ++steps;
    simulated += Time::DeltaTime();
  }
  int steps = 0;
  double simulated = 0;
};

using TimeManipulationTest = EngineTest;

TEST_F(TimeManipulationTest, ThePhysicsStepScalesWithTheTimeScale) {
  auto* counter = Platform::SceneObject::Create("Physics")->AddComponent<FixedCounter>();
  TimeManipulation::SetTimeScale(0.5f);
  EXPECT_DOUBLE_EQ(Time::TimeScale(), 0.5);
  EXPECT_NEAR(Time::FixedDeltaTime(), 0.01, 1e-9);
  // A second of frames: half a second of game time in steps of 0.01 s, still ~50 of them.
  StepFrames(60);
  // Sixty frames give 0.5 s of game time, and 0.5 / 0.01 is 50; one step of slack allows for
  // rounding at the ends.
  EXPECT_NEAR(counter->steps, 50, 1);
  EXPECT_NEAR(counter->simulated, 0.5, 0.011);

  // Passing through zero must not lose the base step: rescaling the current step would leave it
  // stuck at 0.
  TimeManipulation::SetTimeScale(0);
  TimeManipulation::SetTimeScale(1);
  EXPECT_NEAR(Time::FixedDeltaTime(), 0.02, 1e-9);
}

TEST_F(TimeManipulationTest, ARefusedScaleChangesNeither) {
  TimeManipulation::SetTimeScale(2);
  LogCapture capture;
  for (float refused : {-1.f, NAN}) {
    TimeManipulation::SetTimeScale(refused);
    EXPECT_DOUBLE_EQ(Time::TimeScale(), 2);
    // Still 0.02 * 2 from the accepted scale, so both values survive a refusal.
    EXPECT_NEAR(Time::FixedDeltaTime(), 0.04, 1e-9);
  }
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

}  // namespace
