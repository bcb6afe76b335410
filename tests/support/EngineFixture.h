// EngineTest: the gtest fixture for every test that touches the engine. Each test starts from
// an empty scene on a ManualClock, frame count 0, time scale 1, and ends with the scene torn
// down again (so no object, routine, hook or event handler leaks into the next test). Both
// ends run Platform::TestHooks::ResetAll, so every other process-wide state (caches, stand-ins,
// settings held in memory, static events, the executor's queues) is forgotten as well.
//
//   TEST_F(EngineTest, BallFallsOneMeterInOneSecond) {
//     auto* ball = Platform::SceneObject::Create("Ball")->AddComponent<Falling>();
//     StepFrames(60);   // 60 frames of 1/60 s
//     EXPECT_NEAR(ball->Transform().Position().y, -1, 1e-3);
//   }
//
// TearDown runs after the test's locals are gone, so it deletes what is left without calling
// OnDisable/OnDestroy. Routines still running are stopped and their RAII guards run: end a
// routine whose guard points at a local of the test before the test returns.
//
// Step(seconds) advances the clock by exactly `seconds` and runs one frame. The fixture lifts
// the cap on a frame's delta (Time::MaximumDeltaTime) so that Step(10) advances scaled time
// by 10 s; the fixed steps of one frame stay capped at Engine::kMaxFixedStepsPerFrame, so drive
// physics with StepFrames at small deltas. Tests that check the cap set it back themselves.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"

class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override;
  void TearDown() override;

  // Advances the clock by `seconds`, then runs one frame.
  void Step(double seconds = kFrame);
  // n frames of `seconds` each.
  void StepFrames(int frames, double seconds = kFrame);

  // The installed clock: Advance it to move time without running frames (RealtimeSinceStartup
  // and UTC follow at once; the frame times at the next Step).
  std::shared_ptr<Platform::ManualClock> clock;
};
