/*
 * Moves a manual clock through focus changes and checks that the game timer equals real time minus
 * the spans spent out of focus. The timer starts following focus only at its first GetTime, so
 * most cases read it once before changing anything. From then on a loss opens an absence and the
 * next gain closes it, and the length of that absence is subtracted.
 */
#include "core/runtime/GameTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/runtime/MainThreadExecutor.h"
#include "platform/Engine.h"
#include "tests/core/runtime/RuntimeTest.h"

namespace {

using Platform::Engine;
using Platform::Time::RealtimeSinceStartup;
using Selvik::Shell::GameTimer;

using GameTimerTest = RuntimeTest;

}  // namespace

TEST_F(GameTimerTest, TenSecondsOutOfFocusAreLeftOutOfGameTime) {
  // This first read makes the timer follow focus. The sums are then 5 + 10 + 1 = 16 real seconds,
  // less 10 away, which leaves 6.
  EXPECT_FLOAT_EQ(GameTimer::GetTime(), 0);
  StepFrames(4, 1.25);  // 5 s

  Engine::RaiseFocus(false);
  clock->Advance(10);  // the application sleeps: no frames
  Engine::RaiseFocus(true);
  Step(1);

  EXPECT_DOUBLE_EQ(RealtimeSinceStartup(), 16);
  EXPECT_FLOAT_EQ(GameTimer::GetTime(), 6);
}

TEST_F(GameTimerTest, GameTimeStandsStillWhileOutOfFocusAndNeverGoesBackwards) {
  GameTimer::GetTime();
  Step(5);
  Engine::RaiseFocus(false);

  std::vector<float> readings;
  for (int i = 0; i < 4; ++i) {
    clock->Advance(2.5);
    readings.push_back(GameTimer::GetTime());
  }
  Engine::RaiseFocus(true);
  readings.push_back(GameTimer::GetTime());
  clock->Advance(1);
  readings.push_back(GameTimer::GetTime());

  EXPECT_EQ(readings, (std::vector<float>{5, 5, 5, 5, 5, 6}));
}

TEST_F(GameTimerTest, OnlyALossFollowedByAGainCountsAsAbsence) {
  struct Case {
    const char* name;
    std::vector<bool> changes;  // focus states reported, 2 s apart
    float expected;             // game time 2 s after the last one
  };
  // Traced for the repeated losses: losses at 2 and 4, a gain at 6, a read at 8. The absence runs
  // from 2 to 6, so 8 - 4 = 4. In the repeated gains only the span from 2 to 4 counts, giving 10 -
  // 2 = 8.
  const std::vector<Case> cases = {
      {"a gain at start", {true}, 4},
      {"repeated gains", {false, true, true, true}, 8},
      {"repeated losses keep the first", {false, false, true}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameTimer::ResetForTests();
    Selvik::Shell::MainThreadExecutor::ResetForTests();
    Engine::ResetForTests();
    clock = std::make_shared<Platform::ManualClock>();
    Engine::SetClock(clock);

    GameTimer::GetTime();
    for (bool hasFocus : c.changes) {
      clock->Advance(2);
      GameTimer::OnAppFocus(hasFocus);
    }
    clock->Advance(2);
    EXPECT_FLOAT_EQ(GameTimer::GetTime(), c.expected);
  }
}

// Real time is 11 at the end. The absence runs from the first read at 3 to the gain at 10, so 11 -
// 7 = 4.
TEST_F(GameTimerTest, FirstReadOutOfFocusStartsTheAbsenceThere) {
  Engine::RaiseFocus(false);
  clock->Advance(3);
  EXPECT_FLOAT_EQ(GameTimer::GetTime(), 3);

  clock->Advance(7);
  Engine::RaiseFocus(true);
  clock->Advance(1);
  EXPECT_FLOAT_EQ(GameTimer::GetTime(), 4);
}

TEST_F(GameTimerTest, FocusChangesBeforeTheFirstReadAreNotFollowed) {
  Engine::RaiseFocus(false);
  Engine::RaiseFocus(true);
  clock->Advance(2);
  EXPECT_FLOAT_EQ(GameTimer::GetTime(), 2);
}
