/*
 * Exercises the frame clock, the real-time clock and the settings that connect them. Step advances
 * the fixture's manual clock and runs one frame, which moves scaled and unscaled time, while
 * advancing a clock directly moves only real time and UTC. Because clocks are moved by hand, the
 * expected sums are exact and do not depend on how fast the tests run. The last two tests use
 * clock objects directly, without the engine.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {
class TimeTest : public EngineTest {};
}  // namespace

TEST_F(TimeTest, StartsAtZeroWithTheDefaults) {
  EXPECT_EQ(Time::Time(), 0);
  EXPECT_EQ(Time::FrameCount(), 0);
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.02);
  EXPECT_EQ(Time::TargetFrameRate(), -1);
  EXPECT_EQ(Time::RealtimeSinceStartup(), 0);
  EXPECT_EQ(Time::UtcNowMilliseconds(), ManualClock::kDefaultUtcMilliseconds);
}

TEST_F(TimeTest, ScaledTimeFollowsTheTimeScaleAndUnscaledTimeDoesNot) {
  Step(1.0);
  Time::SetTimeScale(0.5);
  Step(1.0);
  Time::SetTimeScale(0);
  Step(1.0);

  // Three frames of 1 s at scales 1, 0.5 and 0 add 1 + 0.5 + 0 = 1.5 s of scaled time, against 3 s
  // unscaled.
  EXPECT_DOUBLE_EQ(Time::Time(), 1.5);
  EXPECT_EQ(Time::DeltaTime(), 0);
  EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 3.0);
  EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), 1.0);
  EXPECT_EQ(Time::FrameCount(), 3);
}

TEST_F(TimeTest, RealTimeAndUtcKeepRunningWhileNoFrameRuns) {
  Step(1.0);
  clock->Advance(30);

  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 31);
  EXPECT_EQ(Time::UtcNowMilliseconds(), ManualClock::kDefaultUtcMilliseconds + 31000);
  EXPECT_DOUBLE_EQ(Time::Time(), 1.0) << "frame time moves only with frames";
}

TEST_F(TimeTest, BadValuesAreRefusedWithAnErrorAndChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  LogCapture capture;

  // NaN is listed apart from the others because every ordered comparison with it is false, so a
  // plain test for negative values would let it through.
  for (double bad : {-1.0, nan, inf}) {
    SCOPED_TRACE(bad);
    Time::SetTimeScale(bad);
    Time::SetFixedDeltaTime(bad);
    Time::SetMaximumDeltaTime(bad);
  }
  // Zero is an error for the maximum alone: it is a valid time scale, and as a fixed step it keeps
  // the last one. Hence four errors below where the other settings have three.
  Time::SetMaximumDeltaTime(0);

  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.02);
  EXPECT_EQ(capture.Count(LogLevel::Error, "[Time] Time scale"), 3);
  EXPECT_EQ(capture.Count(LogLevel::Error, "[Time] Fixed step"), 3);
  EXPECT_EQ(capture.Count(LogLevel::Error, "[Time] Maximum frame time"), 4);
}

TEST_F(TimeTest, TinyFixedStepIsRaisedToTheMinimum) {
  Time::SetFixedDeltaTime(Time::kMinimumFixedDeltaTime / 10);
  EXPECT_EQ(Time::FixedDeltaTime(), Time::kMinimumFixedDeltaTime);
}

// Games scale the fixed step with the time scale (scale x 0.02 s); a pause then asks for a
// step of 0, which would make the next fixed steps after the pause a flood of tiny ones.
TEST_F(TimeTest, AFixedStepOfZeroKeepsTheLastStep) {
  Time::SetFixedDeltaTime(0.01);
  Time::SetTimeScale(0);
  Time::SetFixedDeltaTime(0 * 0.02);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.01);

  struct Counter : Component {
    int steps = 0;
    std::vector<double> deltas;
    void FixedUpdate() override {
      ++steps;
      // Inside FixedUpdate, DeltaTime gives the fixed step of 0.01 and not the 0.02 of the frame
      // around it.
      deltas.push_back(Time::DeltaTime());
    }
  };
  auto* counter = SceneObject::Create("Physics")->AddComponent<Counter>();
  for (int i = 0; i < 10; ++i) Step(0.02);
  EXPECT_EQ(counter->steps, 0) << "no fixed step runs at scale 0";
  EXPECT_EQ(Time::FixedDeltaTime(), 0.01);

  Time::SetTimeScale(1);
  Step(0.02);
  // One frame of 0.02 s holds two steps of 0.01 s. The ten paused frames before it must leave
  // nothing to catch up on.
  EXPECT_EQ(counter->steps, 2) << "steps resume at the last step";
  for (double d : counter->deltas) EXPECT_EQ(d, 0.01);
}

TEST_F(TimeTest, TargetFrameRateBelowOneMeansThePlatformDefault) {
  Time::SetTargetFrameRate(60);
  EXPECT_EQ(Time::TargetFrameRate(), 60);
  Time::SetTargetFrameRate(0);
  EXPECT_EQ(Time::TargetFrameRate(), -1);
}

TEST_F(TimeTest, InstallingAClockRestartsRealTime) {
  // Neither these 5 s nor the 100 s put on the new clock before it is installed may show up in
  // real time.
  clock->Advance(5);
  auto other = std::make_shared<ManualClock>(1000);
  other->Advance(100);

  Engine::SetClock(other);
  other->Advance(2);

  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 2);
  // UTC comes straight from the new clock, so it does include the time before the install: 1000 ms
  // + 102 s.
  EXPECT_EQ(Time::UtcNowMilliseconds(), 1000 + 102000);
  Step(0);
  EXPECT_EQ(Time::UnscaledDeltaTime(), 2) << "the first frame counts from the install";
}

TEST_F(TimeTest, RealTimeCanKeepAClockOfItsOwn) {
  // A headless run: frames step the game clock by hand, real time follows the wall.
  auto wall = std::make_shared<ManualClock>();
  Engine::SetRealClock(wall);
  Step(10);
  EXPECT_EQ(Time::RealtimeSinceStartup(), 0) << "game frames move no real time";
  EXPECT_EQ(Time::UnscaledTime(), 10);
  wall->Advance(0.5);
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 0.5);

  Engine::SetClock(clock);  // installing a game clock makes real time follow it again
  Step(3);
  // Real time restarts at the install, so neither the 10 s of the earlier game frame nor the 0.5 s
  // of the wall clock is carried over.
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 3);
}

TEST(ManualClock, AdvanceMovesMonotonicAndUtcTimeTogether) {
  ManualClock clock(5000);
  // 0.4 ms and 0.6 ms add up to a whole millisecond; rounding each down on its own would leave UTC
  // at 5000.
  clock.Advance(0.0004);
  clock.Advance(0.0006);
  clock.Advance(-3);  // ignored
  EXPECT_DOUBLE_EQ(clock.MonotonicSeconds(), 0.001);
  EXPECT_EQ(clock.UtcMilliseconds(), 5001) << "fractions of a millisecond are not lost";

  clock.SetUtcMilliseconds(1);
  EXPECT_EQ(clock.UtcMilliseconds(), 1);
  EXPECT_DOUBLE_EQ(clock.MonotonicSeconds(), 0.001);
}

TEST(SystemClock, ReadsTheSystemTime) {
  SystemClock clock;
  double before = clock.MonotonicSeconds();
  // Greater or equal, because two quick readings may return the same value.
  EXPECT_GE(clock.MonotonicSeconds(), before);
  EXPECT_GT(clock.UtcMilliseconds(), ManualClock::kDefaultUtcMilliseconds);
}
