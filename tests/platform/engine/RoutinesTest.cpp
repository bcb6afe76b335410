/*
 * Checks coroutine routines that components start: when they run, what resumes each kind of wait,
 * and what stops them. A routine begins inside StartRoutine, runs to its first wait and is then
 * resumed by the engine's frames until it ends, throws or is stopped. The tests write progress
 * with frame numbers into a shared log and use Guard to see when a routine's frame is destroyed.
 * Routine lambdas take what they need as parameters, which are kept in the coroutine frame, while
 * the lambda object itself is temporary.
 */
#include "platform/Routines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/platform/engine/Recorder.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using ::testing::ElementsAre;

namespace {

// Gives each test a fresh component to start routines on and an empty log. The base SetUp must run
// first, since the host is created in the engine that it prepares.
class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = SceneObject::Create("Host")->AddComponent<Host>();
  }

  struct Host : Component {};
  Host* host = nullptr;
  std::vector<std::string> log;
};

// Sets a flag when the routine frame holding it is destroyed.
struct Guard {
  bool* destroyed;
  // Runs when the body ends normally and also when a waiting routine is destroyed, since
  // destroying a coroutine frame destroys its live locals.
  ~Guard() { *destroyed = true; }
};

// Writes an entry before each wait, so count gives the number of waits and the log gets one entry
// more. Started before the first frame with count 2, it writes "step 0 @0", "step 1 @1" and "done
// @2". The log is held by pointer and must outlive the routine.
Routine Steps(std::vector<std::string>* log, int count) {
  for (int i = 0; i < count; ++i) {
    log->push_back("step " + std::to_string(i) + " @" + std::to_string(Time::FrameCount()));
    co_await NextFrame{};
  }
  log->push_back("done @" + std::to_string(Time::FrameCount()));
}

}  // namespace

TEST_F(RoutineTest, RunsSynchronouslyUpToItsFirstWaitThenOncePerFrame) {
  RoutineHandle handle = host->StartRoutine(Steps(&log, 2));
  EXPECT_THAT(log, ElementsAre("step 0 @0"));
  EXPECT_TRUE(handle.IsRunning());

  StepFrames(3);

  EXPECT_THAT(log, ElementsAre("step 0 @0", "step 1 @1", "done @2"));
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, RoutineThatNeverWaitsEndsInsideStartRoutine) {
  RoutineHandle handle = host->StartRoutine(Steps(&log, 0));
  EXPECT_THAT(log, ElementsAre("done @0"));
  EXPECT_FALSE(handle.IsRunning());
  // Empty means that the handle never referred to a routine. One that has already finished is not
  // running, but its handle isn't empty.
  EXPECT_FALSE(handle.IsEmpty());
}

TEST_F(RoutineTest, NextFrameAwaitedInUpdateResumesInTheFollowingFrame) {
  struct Starter : Component {
    std::vector<std::string>* log;
    explicit Starter(std::vector<std::string>* l) : log(l) {}
    void Update() override {
      // Waiting routines are resumed after Update in the same frame. A routine started here must
      // skip that pass, or "done" would appear in frame 1.
      if (Time::FrameCount() == 1) StartRoutine(Steps(log, 1));
    }
  };
  SceneObject::Create("Starter")->AddComponent<Starter>(&log);

  StepFrames(3);

  EXPECT_THAT(log, ElementsAre("step 0 @1", "done @2"));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  EngineTests::Journal journal;
  auto* recorder = SceneObject::Create("R")->AddComponent<EngineTests::Recorder>(&journal, "r");
  Step(0.001);
  journal.clear();
  recorder->StartRoutine([](EngineTests::Recorder* r) -> Routine {
    co_await EndOfFrame{};
    r->Write("end");
    // This wait begins at the end of a frame and must last until the end of the next one. Ending
    // at once would put both entries into the first frame.
    co_await EndOfFrame{};
    r->Write("end");
  }(recorder));

  StepFrames(2, 0.001);

  EXPECT_THAT(journal, ElementsAre("r.Update", "r.LateUpdate", "r.end", "r.Update", "r.LateUpdate",
                                   "r.end"));
}

TEST_F(RoutineTest, WaitSecondsCountsScaledTimeAndStandsStillAtTimeScaleZero) {
  bool resumed = false;
  host->StartRoutine([](bool* done) -> Routine {
    co_await WaitSeconds{1.0};
    *done = true;
  }(&resumed));

  // The counted time is 0.5, then nothing for five frames at scale 0, then 0.99 and finally 1.01.
  // Stopping on either side of 1.0 keeps rounding out of the result.
  Step(0.5);
  Time::SetTimeScale(0);
  StepFrames(5, 1.0);
  EXPECT_FALSE(resumed);
  Time::SetTimeScale(1);
  Step(0.49);
  EXPECT_FALSE(resumed);
  Step(0.02);

  EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, WaitRealSecondsRunsOnThroughTimeScaleZero) {
  bool resumed = false;
  Time::SetTimeScale(0);
  host->StartRoutine([](bool* done) -> Routine {
    co_await WaitRealSeconds{2.0};
    *done = true;
  }(&resumed));

  Step(1.0);
  EXPECT_FALSE(resumed);
  // The two real seconds add up to exactly the requested 2.0, and reaching the limit is enough to
  // resume.
  Step(1.0);

  EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, ZeroOrNegativeSecondsWaitOneFrame) {
  for (double seconds : {0.0, -1.0}) {
    SCOPED_TRACE(seconds);
    // A start value of -1 tells a routine that never resumed from one that resumed without
    // waiting, which would give 0.
    int frames = -1;
    host->StartRoutine([](double s, int* out) -> Routine {
      auto begun = Time::FrameCount();
      co_await WaitSeconds{s};
      *out = static_cast<int>(Time::FrameCount() - begun);
    }(seconds, &frames));
    Step();
    EXPECT_EQ(frames, 1);
  }
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileTestTheirPredicateOncePerFrame) {
  int calls = 0;
  bool open = false;
  std::vector<std::string> events;
  host->StartRoutine([](bool* gate, int* count, std::vector<std::string>* out) -> Routine {
    co_await WaitUntil{[gate, count] {
      ++*count;
      return *gate;
    }};
    out->push_back("opened @" + std::to_string(Time::FrameCount()));
    co_await WaitWhile{[gate] { return *gate; }};
    out->push_back("closed @" + std::to_string(Time::FrameCount()));
  }(&open, &calls, &events));

  StepFrames(3);
  // Frames 1 to 3 make three calls, so the predicate isn't tested when the wait begins in frame 0.
  EXPECT_EQ(calls, 3) << "once per frame, from the next frame on";
  // The gate opens before frame 4, which resumes the routine and begins the second wait. Frames 5
  // and 6 find the gate still open, and frame 7 is the first to find it closed.
  open = true;
  Step();
  StepFrames(2);
  open = false;
  Step();

  EXPECT_THAT(events, ElementsAre("opened @4", "closed @7"));
}

TEST_F(RoutineTest, AwaitedRoutineRunsNestedToItsEnd) {
  host->StartRoutine([](std::vector<std::string>* out) -> Routine {
    out->push_back("outer begins");
    // The inner routine starts at once and its waits hold up the outer one too. When it ends in
    // frame 2, the outer one goes on in that same frame, without a frame lost for the return.
    co_await Steps(out, 2);
    out->push_back("outer ends @" + std::to_string(Time::FrameCount()));
  }(&log));
  EXPECT_THAT(log, ElementsAre("outer begins", "step 0 @0"));

  StepFrames(3);

  EXPECT_THAT(log, ElementsAre("outer begins", "step 0 @0", "step 1 @1", "done @2",
                               "outer ends @2"));
}

TEST_F(RoutineTest, FinishedRoutineAwaitedAgainEndsAtOnce) {
  host->StartRoutine([](std::vector<std::string>* out) -> Routine {
    // The routine is kept in a variable so that it can be awaited twice. The second await finds it
    // finished and neither runs it again nor costs a frame.
    Routine once = Steps(out, 1);
    co_await once;
    co_await once;
    out->push_back("after both @" + std::to_string(Time::FrameCount()));
  }(&log));

  StepFrames(2);

  EXPECT_THAT(log, ElementsAre("step 0 @0", "done @1", "after both @1"));
}

TEST_F(RoutineTest, ExceptionOfANestedRoutinePassesToTheAwaitingOne) {
  host->StartRoutine([](std::vector<std::string>* out) -> Routine {
    try {
      // The exception is thrown in frame 1, long after the await began, and still comes out of
      // this co_await inside the try block.
      co_await []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("inner failed");
      }();
    } catch (const std::runtime_error& e) {
      out->push_back(std::string("caught ") + e.what());
    }
  }(&log));

  Step();

  EXPECT_THAT(log, ElementsAre("caught inner failed"));
}

TEST_F(RoutineTest, AwaitingAHandleWaitsUntilThatRoutineStops) {
  // The worker is started first and so comes first in each pass. The waiting routine is reached
  // later in frame 3 and already finds it finished.
  RoutineHandle worker = host->StartRoutine(Steps(&log, 3));
  host->StartRoutine([](RoutineHandle other, std::vector<std::string>* out) -> Routine {
    co_await other;
    out->push_back("worker finished @" + std::to_string(Time::FrameCount()));
  }(worker, &log));

  StepFrames(4);

  EXPECT_THAT(log, ElementsAre("step 0 @0", "step 1 @1", "step 2 @2", "done @3",
                               "worker finished @3"))
      << "resumed in the pass where the worker ended, being after it in the pass";
}

TEST_F(RoutineTest, StoppingByHandleDestroysTheFrameAtOnce) {
  bool destroyed = false;
  RoutineHandle handle = host->StartRoutine([](bool* flag) -> Routine {
    Guard guard{flag};
    // The loop has no end of its own, so the guard's flag can only come from the routine being
    // stopped.
    for (;;) co_await NextFrame{};
  }(&destroyed));
  Step();

  // No step follows, so the frame and its guard must be gone when Stop returns.
  handle.Stop();

  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(handle.IsRunning());
  handle.Stop();  // again: nothing
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutinesAndRunsTheirGuards) {
  bool destroyed = false;
  RoutineHandle handle = host->StartRoutine([](bool* flag) -> Routine {
    Guard guard{flag};
    // The wait is far longer than the test, so the routine can't end by itself before its owner
    // does.
    co_await WaitSeconds{100};
  }(&destroyed));

  Destroy(host->Owner());
  EXPECT_TRUE(handle.IsRunning()) << "until the end of the frame";
  Step();

  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItsRoutinesButDisablingItDoesNot) {
  RoutineHandle handle = host->StartRoutine(Steps(&log, 100));

  host->SetEnabled(false);
  // The routine takes a step while its component is disabled, which is where "step 1 @1" comes
  // from. Deactivating the object afterwards stops it without another frame.
  Step();
  EXPECT_TRUE(handle.IsRunning());
  host->Owner()->SetActive(false);

  EXPECT_FALSE(handle.IsRunning());
  EXPECT_THAT(log, ElementsAre("step 0 @0", "step 1 @1"));
}

TEST_F(RoutineTest, RoutineThatThrowsIsLoggedWithItsOwnerAndStopped) {
  LogCapture capture;
  auto* counter = SceneObject::Create("Counter")->AddComponent<EngineTests::Counter>();
  RoutineHandle handle = host->StartRoutine([]() -> Routine {
    // The wait moves the exception out of StartRoutine and into a frame, where the engine has to
    // catch it for the other components to go on.
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
  }());

  StepFrames(2);

  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Exception in a routine of 'Host'"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "routine failed"));
  EXPECT_EQ(counter->updates, 2) << "the frame went on";
}

TEST_F(RoutineTest, PredicateThatThrowsStopsItsRoutine) {
  LogCapture capture;
  RoutineHandle handle = host->StartRoutine([]() -> Routine {
    // The predicate throws while the engine tests it, not in the routine's own code, yet the
    // routine is ended and logged in the same way.
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("bad predicate"); }};
  }());

  Step();

  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad predicate"));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAnError) {
  host->Owner()->SetActive(false);
  LogCapture capture;

  // Steps is called before StartRoutine can refuse, but the log stays empty: creating a routine
  // doesn't run any of its body.
  RoutineHandle handle = host->StartRoutine(Steps(&log, 1));

  EXPECT_TRUE(handle.IsEmpty());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "Routine couldn't be started because the scene object 'Host' is inactive."));
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
  bool destroyed = false;
  host->StartRoutine([](Host* self, bool* flag, std::vector<std::string>* out) -> Routine {
    Guard guard{flag};
    co_await NextFrame{};
    // The routine is running at this moment, so its frame can't be destroyed here. The stop takes
    // hold at the next wait, where the guard runs and the last entry is never reached.
    self->StopAllRoutines();
    out->push_back("still running until the wait");
    co_await NextFrame{};
    out->push_back("never");
  }(host, &destroyed, &log));

  StepFrames(3);

  EXPECT_THAT(log, ElementsAre("still running until the wait"));
  EXPECT_TRUE(destroyed);
}

TEST_F(RoutineTest, StopRoutineOnlyStopsRoutinesOfThatComponent) {
  auto* other = SceneObject::Create("Other")->AddComponent<Host>();
  RoutineHandle mine = host->StartRoutine(Steps(&log, 10));

  // A component ignores a handle to a routine of another component, so the call leaves the routine
  // running.
  other->StopRoutine(mine);
  EXPECT_TRUE(mine.IsRunning());
  host->StopRoutine(mine);

  EXPECT_FALSE(mine.IsRunning());
}

TEST_F(RoutineTest, HandlesAreEmptyByDefaultAndCompareByStart) {
  RoutineHandle empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_FALSE(empty.IsRunning());
  empty.Stop();

  RoutineHandle a = host->StartRoutine(Steps(&log, 5));
  RoutineHandle b = host->StartRoutine(Steps(&log, 5));
  RoutineHandle a2 = a;
  EXPECT_EQ(a, a2);
  EXPECT_NE(a, b);
  EXPECT_NE(a, empty);

  a.Stop();
  // Even if the slot is used again, the old handle must not match the new routine or report it as
  // running. Otherwise stopping through an old handle could end the wrong routine.
  RoutineHandle c = host->StartRoutine(Steps(&log, 5));  // may reuse a's slot
  EXPECT_NE(a, c);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(c.IsRunning());
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnerRunsToItsNextWaitThenStops) {
  bool destroyed = false;
  RoutineHandle handle = host->StartRoutine([](Host* self, bool* flag,
                                               std::vector<std::string>* out) -> Routine {
    Guard guard{flag};
    co_await NextFrame{};
    // Destroy takes effect at the end of the frame, so the routine goes on to its next wait with
    // its owner still alive and is stopped there.
    Destroy(self->Owner());
    out->push_back("after destroy");
    co_await NextFrame{};
    out->push_back("never");
  }(host, &destroyed, &log));

  StepFrames(3);

  EXPECT_THAT(log, ElementsAre("after destroy"));
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, NestedRoutineDestroyedByItsHolderEndsTheAwaitingRoutine) {
  // A step list keeps its routine objects and awaits them by reference; dropping the list
  // while one of them is waiting must end the outer routine, not resume freed memory.
  auto held = std::make_unique<Routine>(Steps(&log, 5));
  bool destroyed = false;
  RoutineHandle handle = host->StartRoutine([](Routine* inner, bool* flag) -> Routine {
    Guard guard{flag};
    // Awaiting by reference leaves the inner routine in the hands of the test, so it can disappear
    // while the outer one is still waiting for it.
    co_await *inner;
  }(held.get(), &destroyed));
  Step();

  // After one frame the inner routine is waiting behind "step 1 @1", and this destroys it in the
  // middle of that wait. The next step ends the outer routine, and no "step 2" is written.
  held.reset();
  Step();

  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(destroyed);
  EXPECT_THAT(log, ElementsAre("step 0 @0", "step 1 @1"));
}
