/*
 * Checks the timing of step sequences: delays, actions, nested routines, repeats and the ways to
 * stop. Run starts the first step inside the call when there is no delay, so times and frames are
 * counted from 0. An action is followed by one frame before the next step, which explains most of
 * the expected frame numbers. Stop is read at the end of a pass and StopNow before the next step,
 * and neither cuts short a wait in progress. Whichever way a run ends, the sequence has to be free
 * to run again.
 */
#include "core/runtime/Sequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/runtime/MainThreadExecutor.h"
#include "platform/Log.h"
#include "tests/core/runtime/RuntimeTest.h"

namespace {

using Platform::LogCapture;
using Platform::LogLevel;
using Platform::Time::FrameCount;
using Selvik::Shell::MainThreadExecutor;
using Selvik::Shell::Sequence;
using ::testing::ElementsAre;

using SequenceTest = RuntimeTest;

// Scaled time at each run of an action.
struct Calls {
  std::vector<double> times;
  std::vector<std::int64_t> frames;
  // The function points back to this object, so the Calls must outlive the last possible run of
  // any sequence that holds it.
  std::function<void()> Action() {
    return [this] {
      times.push_back(Platform::Time::Time());
      frames.push_back(FrameCount());
    };
  }
  std::size_t Count() const { return times.size(); }
};

// Spans two frames from start to end, and its log shows whether it was started, finished or
// interrupted. As a routine object it can be run through only once.
Platform::Routine TwoFrames(std::vector<std::string>* log) {
  log->push_back("nested start @" + std::to_string(FrameCount()));
  co_await Platform::NextFrame{};
  co_await Platform::NextFrame{};
  log->push_back("nested end @" + std::to_string(FrameCount()));
}

}  // namespace

// The delay ends when scaled time reaches 0.5 + 0.5 = 1, and the action runs in that same frame.
// The ten further steps show that a plain Run makes a single pass.
TEST_F(SequenceTest, DelayThenActionRunsTheActionOnceAfterOneSecondOfScaledTime) {
  Calls calls;
  auto sequence = Sequence::Create();
  sequence->AddDelay(1).AddAction(calls.Action());
  sequence->Run(0);
  EXPECT_TRUE(sequence->IsRunning());

  Step(0.5);
  EXPECT_EQ(calls.Count(), 0u);
  Step(0.5);
  ASSERT_EQ(calls.Count(), 1u);
  EXPECT_DOUBLE_EQ(calls.times[0], 1.0);

  StepFrames(10, 0.5);
  EXPECT_EQ(calls.Count(), 1u);
  EXPECT_FALSE(sequence->IsRunning());
}

TEST_F(SequenceTest, StaticRunWaitsTwoSecondsOfScaledTimeAndNeverRunsAtTimeScaleZero) {
  struct Case {
    double timeScale;
    std::size_t expected;
  };
  for (const Case c : {Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.timeScale);
    Platform::Time::SetTimeScale(c.timeScale);
    Calls calls;
    Sequence::Run(calls.Action(), 2);
    EXPECT_EQ(calls.Count(), 0u);
    Step(1.9);
    EXPECT_EQ(calls.Count(), 0u);
    StepFrames(4, 1);
    EXPECT_EQ(calls.Count(), c.expected);
    // At time scale 0 the sequence is still waiting, and its action refers to the Calls of this
    // loop round. It must be stopped before that object goes out of scope.
    MainThreadExecutor::StopAllRoutine();
  }
}

TEST_F(SequenceTest, RunRepeatThreeTimesRunsThreePassesHalfASecondApartThenStops) {
  Calls calls;
  auto sequence = Sequence::Create();
  sequence->AddAction(calls.Action());
  sequence->RunRepeat(3, 0, 0.5f);

  // Steps of 0.125 s add up exactly in binary, so the times can be compared without a tolerance: 0
  // + 0.125 + 0.5 = 0.625, and the same again gives 1.25.
  StepFrames(40, 0.125);

  // Each pass: the action, one frame, then the repeat delay.
  EXPECT_THAT(calls.times, ElementsAre(0, 0.625, 1.25));
  EXPECT_FALSE(sequence->IsRunning());
}

// Only -1 means forever. The other counts below one are treated as 1, so a computed count of 0
// still runs the steps once.
TEST_F(SequenceTest, RepeatCountsBelowOneExceptMinusOneGiveOnePass) {
  for (int count : {1, 0, -2, -100}) {
    SCOPED_TRACE(count);
    Calls calls;
    auto sequence = Sequence::Create();
    sequence->AddAction(calls.Action());
    sequence->RunRepeat(count, 0, 0.1f);
    StepFrames(20, 0.1);
    EXPECT_EQ(calls.Count(), 1u);
    EXPECT_FALSE(sequence->IsRunning());
  }
}

// A pass takes two frames, one per action, so even frames run the first action. Frames 0 to 98
// make 99 calls and end on a first action, which leaves the second one pending: Stop brings the
// total to 100, StopNow leaves it at 99.
TEST_F(SequenceTest, RunRepeatForeverRepeatsUntilStopOrStopNow) {
  for (bool now : {false, true}) {
    SCOPED_TRACE(now ? "StopNow" : "Stop");
    Calls calls;
    auto sequence = Sequence::Create();
    sequence->AddAction(calls.Action()).AddAction(calls.Action());
    sequence->RunRepeat(-1, 0, 0);
    StepFrames(98);  // one action per frame: the first of a pass ran in frame 98
    EXPECT_EQ(calls.Count(), 99u);
    EXPECT_TRUE(sequence->IsRunning());

    // Stop lets the pass's second action run, StopNow does not.
    const std::size_t before = calls.Count();
    if (now)
      sequence->StopNow();
    else
      sequence->Stop();
    StepFrames(5);
    EXPECT_EQ(calls.Count(), before + (now ? 0 : 1));
    EXPECT_FALSE(sequence->IsRunning());
  }
}

TEST_F(SequenceTest, ActionsWithoutDelayRunTheFirstInsideTheCallThenOnePerFrame) {
  Calls calls;
  auto sequence = Sequence::Create();
  sequence->AddAction(calls.Action()).AddAction(calls.Action()).AddAction(calls.Action());
  sequence->Run(0);
  EXPECT_THAT(calls.frames, ElementsAre(0));

  StepFrames(3);

  // The third action runs in frame 2 but the sequence is still in its one-frame wait after it; it
  // is over only in frame 3.
  EXPECT_THAT(calls.frames, ElementsAre(0, 1, 2));
  EXPECT_FALSE(sequence->IsRunning());
}

// StopNow does not wake a waiting step. The delay runs on until 1 s, and only then is the flag
// read and the action skipped, so IsRunning stays true for the half second in between.
TEST_F(SequenceTest, StopNowDuringADelayLetsTheDelayFinishAndSkipsTheSteps) {
  Calls calls;
  auto sequence = Sequence::Create();
  sequence->AddDelay(1).AddAction(calls.Action());
  sequence->Run(0);
  Step(0.5);
  sequence->StopNow();
  EXPECT_TRUE(sequence->IsRunning());  // the delay still waits

  Step(0.5);
  EXPECT_FALSE(sequence->IsRunning());
  StepFrames(5);
  EXPECT_EQ(calls.Count(), 0u);
}

TEST_F(SequenceTest, StopDuringTheRepeatDelayLetsOneMorePassRun) {
  // Attention: Stop is read at the end of a pass, so a stop during the wait between passes
  // takes effect only after the next pass.
  Calls calls;
  auto sequence = Sequence::Create();
  sequence->AddAction(calls.Action());
  // Pass 1 runs at 0 and the wait lasts from 0.5 to 1.5 s. The stop set at 0.5 is read after the
  // pass at 1.5, which makes two calls.
  sequence->RunRepeat(-1, 0, 1);
  Step(0.5);  // pass 1 ended; waiting between passes
  sequence->Stop();
  StepFrames(10, 0.5);
  EXPECT_EQ(calls.Count(), 2u);
  EXPECT_FALSE(sequence->IsRunning());
}

TEST_F(SequenceTest, IsRunningClearsHoweverTheRoutineEndsSoTheSequenceCanRunAgain) {
  struct Case {
    const char* name;
    std::function<void(std::shared_ptr<Sequence>&, Platform::Component*)> end;
    bool throws;
  };
  const std::vector<Case> cases = {
      {"stopped from outside", [](auto&, auto*) { MainThreadExecutor::StopAllRoutine(); }, false},
      {"host destroyed", [](auto&, Platform::Component* host) { Platform::Destroy(host->Owner()); }, false},
      {"host deactivated", [](auto&, Platform::Component* host) { host->Owner()->SetActive(false); }, false},
      {"a step threw", [](auto&, auto*) {}, true},
  };
  struct Host : Platform::Component {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    auto* host = Platform::SceneObject::Create("Host")->AddComponent<Host>();
    auto sequence = Sequence::Create();
    sequence->AddDelay(1);
    if (c.throws) sequence->AddAction([] { throw std::runtime_error("step failed"); });
    // This second delay would still be waiting when the check is made one second in, so a cleared
    // IsRunning cannot come from the sequence simply reaching its end.
    sequence->AddDelay(1);
    // StopAllRoutine reaches only what runs on the executor, so this case uses Run; the others
    // need a host of their own that can be destroyed or deactivated.
    if (std::string(c.name) == "stopped from outside")
      sequence->Run(0);
    else
      sequence->RunOn(host, 0, 0, 1);
    ASSERT_TRUE(sequence->IsRunning());

    c.end(sequence, host);
    StepFrames(2, 0.5);  // the throwing step runs after the first delay

    EXPECT_FALSE(sequence->IsRunning());
    if (c.throws) {
      EXPECT_TRUE(capture.Contains(LogLevel::Error, "step failed"));
    }

    // It runs again, to its end.
    sequence->Clear();
    int runs = 0;
    sequence->AddAction([&] { ++runs; });
    sequence->Run(0);
    StepFrames(2);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(sequence->IsRunning());
    // A flag left set would make the second Run log this message and return without running
    // anything.
    EXPECT_EQ(capture.Count(LogLevel::Info, Sequence::IS_RUNNING), 0);
  }
}

TEST_F(SequenceTest, RepeatingSequenceWithoutAWaitingStepTakesOneFramePerPass) {
  // Steps whose routine ends at once: without the yield, the pass would loop inside the frame.
  std::vector<std::int64_t> passes;
  auto sequence = Sequence::Create();
  // The function is called anew in each pass and gives a routine that is already done, so nothing
  // in the pass waits by itself. The frame delay of 0 adds no wait either, leaving the yield at
  // the end of the pass as the only one.
  sequence->AddStep([&] {
    passes.push_back(FrameCount());
    return std::make_shared<Platform::Routine>();  // an empty routine: already done
  });
  sequence->AddFrameDelay(0);
  sequence->RunRepeat(-1, 0, 0);
  EXPECT_THAT(passes, ElementsAre(0));

  StepFrames(3);
  EXPECT_THAT(passes, ElementsAre(0, 1, 2, 3));

  sequence->StopNow();
  Step();
  EXPECT_FALSE(sequence->IsRunning());

  // No steps at all.
  auto empty = Sequence::Create();
  // With no steps at all a pass still gives up the frame; otherwise this call would never return.
  empty->RunRepeat(-1, 0, 0);
  StepFrames(3);
  EXPECT_TRUE(empty->IsRunning());
  empty->Stop();
  StepFrames(2);
  EXPECT_FALSE(empty->IsRunning());
}

TEST_F(SequenceTest, RunWhileRunningLogsAndLeavesTheRunningPassAlone) {
  LogCapture capture;
  Calls calls;
  auto sequence = Sequence::Create();
  sequence->AddDelay(1).AddAction(calls.Action());
  sequence->Run(0);
  Step(0.5);
  sequence->Run(0);

  EXPECT_THAT(capture.Texts(LogLevel::Info), ElementsAre("[shell]: Sequence is already Running"));
  StepFrames(4, 0.5);
  // A restart or a second run alongside the first would show up as a different log or as two
  // calls; the refused Run leaves the first to finish its delay.
  EXPECT_EQ(calls.Count(), 1u);
}

// The two stops log under different tags and levels: Stop as info under "shell", StopNow as a
// warning under "sequence". Had the StopNow flag lasted into the next Run, the actions would have
// been skipped and the count would be 0.
TEST_F(SequenceTest, StopsOfAnIdleSequenceLogAndTheNextRunClearsTheirFlags) {
  LogCapture capture;
  Calls calls;
  auto sequence = Sequence::Create();
  sequence->AddAction(calls.Action()).AddAction(calls.Action());
  sequence->Stop();
  sequence->StopNow();

  EXPECT_THAT(capture.Texts(LogLevel::Info), ElementsAre("[shell]: Sequence is not Running"));
  EXPECT_THAT(capture.Texts(LogLevel::Warning), ElementsAre("[sequence]: Sequence is not Running"));

  sequence->Run(0);
  StepFrames(3);
  EXPECT_EQ(calls.Count(), 2u);
}

// The sequence waits for the nested routine and runs the action in the frame where it ends, frame
// 2. The step holds one routine object, which cannot start over, so pass 2 goes straight to the
// action in frame 3.
TEST_F(SequenceTest, RoutineStepRunsNestedToItsEndAndIsAlreadyDoneOnLaterPasses) {
  std::vector<std::string> log;
  Calls calls;
  auto sequence = Sequence::Create();
  sequence->AddAction(TwoFrames(&log)).AddAction(calls.Action());
  sequence->RunRepeat(2, 0, 0);

  StepFrames(6);

  EXPECT_THAT(log, ElementsAre("nested start @0", "nested end @2"));
  EXPECT_THAT(calls.frames, ElementsAre(2, 3));
  EXPECT_FALSE(sequence->IsRunning());
}

// The nested routine is cut off in frame 1 and is not resumed by the second Run. That Run passes
// over it at once and calls the action inside the call, still in frame 1; "nested end" is never
// logged.
TEST_F(SequenceTest, InterruptedRoutineStepCountsAsFinishedWhenTheSequenceRunsAgain) {
  std::vector<std::string> log;
  Calls calls;
  auto sequence = Sequence::Create();
  sequence->AddAction(TwoFrames(&log)).AddAction(calls.Action());
  sequence->Run(0);
  Step();
  MainThreadExecutor::StopAllRoutine();

  sequence->Run(0);
  StepFrames(3);

  EXPECT_THAT(log, ElementsAre("nested start @0"));
  EXPECT_THAT(calls.frames, ElementsAre(1));
}

TEST_F(SequenceTest, WaitStepsWaitForTheirConditionRealTimeAndFrames) {
  bool ready = false;
  Calls calls;
  auto sequence = Sequence::Create();
  sequence->WaitUntil([&] { return ready; }).AddAction(calls.Action());
  sequence->AddRealTimeDelay(1).AddAction(calls.Action());
  sequence->AddFrameDelay(3).AddAction(calls.Action());
  sequence->Run(0);

  StepFrames(3, 0.25);
  EXPECT_EQ(calls.Count(), 0u);
  ready = true;
  Step(0.25);  // frame 4: the condition holds, the first action runs
  EXPECT_THAT(calls.frames, ElementsAre(4));

  Platform::Time::SetTimeScale(0);  // real time runs on
  StepFrames(2, 0.5);  // the real-time wait began in frame 5
  EXPECT_THAT(calls.frames, ElementsAre(4));
  Step(0.5);  // frame 7: one real second later
  EXPECT_THAT(calls.frames, ElementsAre(4, 7));

  StepFrames(4);  // the frame delay begins in frame 8
  // The third wait begins one frame after the action of frame 7, and 8 + 3 = 11.
  EXPECT_THAT(calls.frames, ElementsAre(4, 7, 11));
}

TEST_F(SequenceTest, AddSequenceCopiesTheOtherStepsAsTheyAreNow) {
  Calls calls;
  auto other = Sequence::Create();
  other->AddAction(calls.Action());
  auto sequence = Sequence::Create();
  sequence->AddSequence(other);
  other->AddAction(calls.Action());  // not seen
  // Adding a sequence to itself must take a copy of the steps before appending, as the list being
  // read is the one that grows. One step becomes two.
  sequence->AddSequence(*sequence);  // its own steps, doubled
  EXPECT_EQ(sequence->StepCount(), 2u);

  sequence->Run(0);
  StepFrames(3);
  EXPECT_EQ(calls.Count(), 2u);
}

// No variable holds these sequences, so a started one has to stay alive until it ends. The nested
// routine starts after 0.5 s, which is frame 2 at 0.25 s a frame, and ends two frames later.
TEST_F(SequenceTest, StaticShortcutsStartOneStepSequencesThatNeedNoOwner) {
  Calls calls;
  std::vector<std::string> log;
  Sequence::RunRepeat(calls.Action(), 2, 0, 1);
  Sequence::Run(TwoFrames(&log), 0.5f);
  int factoryCalls = 0;
  // Unlike a routine object, a factory is called again in each pass, hence three calls. A null
  // result is accepted as a step with nothing to wait for.
  Sequence::RunRepeat([&]() -> std::shared_ptr<Platform::Routine> {
    ++factoryCalls;
    return nullptr;
  }, 3, 0, 0);
  Sequence::Create(nullptr, 0, 0, 1);  // a null function starts nothing

  StepFrames(20, 0.25);

  EXPECT_EQ(calls.Count(), 2u);
  EXPECT_THAT(log, ElementsAre("nested start @2", "nested end @4"));
  EXPECT_EQ(factoryCalls, 3);
}

TEST_F(SequenceTest, NullStepsAreRefusedWithAWarning) {
  LogCapture capture;
  auto sequence = Sequence::Create();
  // Each of the three kinds of null is refused with its own warning, and the call still returns
  // the sequence, so the chain goes on. The typed empty values pick the overload being tested.
  sequence->AddAction(Sequence::Action()).WaitUntil(nullptr).AddAction(std::shared_ptr<Platform::Routine>());
  EXPECT_EQ(sequence->StepCount(), 0u);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 3);
}
