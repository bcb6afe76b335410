/*
 * Drives a retry helper through simulated time and compares the attempts it makes with a
 * worked-out schedule. Start runs attempt 0 at once; each Failed raises the index, schedules the
 * next attempt after the current delay and then multiplies that delay, until the maximum number of
 * failures is reached. Time moves only through Step and StepFrames, so the recorded times are
 * exact.
 */
#include "core/tools/ExponentialBackOff.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "tests/core/runtime/RuntimeTest.h"

namespace {

using Selvik::Tools::Class::ExponentialBackOff;
using ::testing::ElementsAre;
using ::testing::Pair;

using ExponentialBackOffTest = RuntimeTest;

// Every attempt as (attempt index, scaled time).
struct Attempts {
  std::vector<std::pair<int, double>> seen;
  std::function<void(int)> Action() {
    // The returned function keeps a pointer to this object, so Attempts has to be declared before
    // the back-off that calls it, and so outlive it.
    return [this](int index) { seen.emplace_back(index, Platform::Time::Time()); };
  }
};

}  // namespace

TEST_F(ExponentialBackOffTest, WaitsDoubleAfterEachFailureAndTheSixthFailureGivesUp) {
  Attempts attempts;
  // The action needs the back-off that is still being constructed, so it goes through this
  // pointer. It must be set before Start, which calls the action immediately.
  ExponentialBackOff* self = nullptr;
  ExponentialBackOff backOff(
      [&](int index) {
        attempts.Action()(index);
        self->Failed();  // every attempt fails
      },
      0.5f, 2, 6);
  self = &backOff;

  backOff.Start();
  StepFrames(100, 0.25);

  // The waits are 0.5, 1, 2, 4 and 8 s, so the times are their running sums, ending at 15.5. The
  // 25 s stepped would leave room for more, but the sixth failure schedules nothing.
  EXPECT_THAT(attempts.seen, ElementsAre(Pair(0, 0), Pair(1, 0.5), Pair(2, 1.5), Pair(3, 3.5), Pair(4, 7.5),
                                         Pair(5, 15.5)));
  EXPECT_TRUE(backOff.HasFailed());
  EXPECT_FALSE(backOff.IsPending());
  EXPECT_EQ(backOff.RepetitionIndex(), 6);
}

TEST_F(ExponentialBackOffTest, NoMaximumRetriesForEverWithAGrowingDelay) {
  Attempts attempts;
  ExponentialBackOff backOff(attempts.Action(), 1, 2, -1);
  for (int i = 0; i < 12; ++i) backOff.Failed();
  EXPECT_FALSE(backOff.HasFailed());
  EXPECT_TRUE(backOff.IsPending());
  EXPECT_FLOAT_EQ(backOff.CurrentDelay(), 4096);  // 2^12

  // Only the last scheduled retry runs, after its delay of 2^11 s.
  Step(2047);
  EXPECT_TRUE(attempts.seen.empty());
  Step(1);
  EXPECT_THAT(attempts.seen, ElementsAre(Pair(12, 2048)));
}

TEST_F(ExponentialBackOffTest, FailedAfterGivingUpCountsAgainAndSchedulesNothing) {
  for (int maximum : {1, 0}) {  // a maximum of 0 behaves like 1
    SCOPED_TRACE(maximum);
    Attempts attempts;
    ExponentialBackOff backOff(attempts.Action(), 0.5f, 2, maximum);
    backOff.Start();
    backOff.Failed();
    EXPECT_TRUE(backOff.HasFailed());
    backOff.Failed();
    EXPECT_TRUE(backOff.HasFailed());
    EXPECT_EQ(backOff.RepetitionIndex(), 2);
    StepFrames(10, 1);
    EXPECT_THAT(attempts.seen, ElementsAre(Pair(0, ::testing::_)));
  }
}

TEST_F(ExponentialBackOffTest, SecondFailureBeforeTheRetryReplacesIt) {
  Attempts attempts;
  ExponentialBackOff backOff(attempts.Action(), 1, 2, 10);
  backOff.Failed();  // retry in 1 s
  Step(0.5);
  backOff.Failed();  // replaced: retry in 2 s from now
  StepFrames(20, 0.25);

  // The first retry was due at 1 s and never ran. The second failure came at 0.5 s with a delay of
  // 2 s, which gives 2.5.
  EXPECT_THAT(attempts.seen, ElementsAre(Pair(2, 2.5)));
}

TEST_F(ExponentialBackOffTest, SuccededLeavesTheScheduledRetryResetCancelsIt) {
  // After either call IsPending is false and the delay is back at 1 s. Only the 4 s stepped
  // afterwards show whether the retry was really cancelled.
  struct Case {
    const char* name;
    void (ExponentialBackOff::*call)();
    std::size_t retries;
  };
  for (const Case c : {Case{"Succeded", &ExponentialBackOff::Succeded, 1},
                       Case{"Reset", &ExponentialBackOff::Reset, 0}}) {
    SCOPED_TRACE(c.name);
    Attempts attempts;
    ExponentialBackOff backOff(attempts.Action(), 1, 2, 10);
    backOff.Failed();
    (backOff.*c.call)();
    EXPECT_FALSE(backOff.IsPending());
    EXPECT_FLOAT_EQ(backOff.CurrentDelay(), 1);
    StepFrames(8, 0.5);
    EXPECT_EQ(attempts.seen.size(), c.retries);
  }
}

TEST_F(ExponentialBackOffTest, SuccededKeepsTheFailureCountStartAndResetClearIt) {
  Attempts attempts;
  ExponentialBackOff backOff(attempts.Action(), 1, 2, 10);
  EXPECT_FALSE(backOff.IsPending());
  EXPECT_TRUE(backOff.HasSucceded());

  backOff.Start();
  EXPECT_TRUE(backOff.IsPending());
  backOff.Failed();
  backOff.Failed();
  backOff.Succeded();
  EXPECT_EQ(backOff.RepetitionIndex(), 2);
  EXPECT_TRUE(backOff.HasSucceded());

  backOff.Start();
  EXPECT_EQ(backOff.RepetitionIndex(), 0);
  EXPECT_FLOAT_EQ(backOff.CurrentDelay(), 1);
  // Both entries come from the two Start calls. No time is stepped, so the retries scheduled by
  // the failures never get a chance to run.
  EXPECT_THAT(attempts.seen, ElementsAre(Pair(0, 0), Pair(0, 0)));
}

TEST_F(ExponentialBackOffTest, DestroyedBackOffNeverRunsItsPendingRetry) {
  Attempts attempts;
  auto backOff = std::make_unique<ExponentialBackOff>(attempts.Action(), 1, 2, 10);
  backOff->Failed();
  backOff.reset();

  StepFrames(8, 0.5);
  EXPECT_TRUE(attempts.seen.empty());
}
