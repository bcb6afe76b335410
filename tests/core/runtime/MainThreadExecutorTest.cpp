/*
 * Checks that work handed over from the main thread or from workers runs on the main thread, in
 * the proper step of a frame and in queueing order. A Journal notes each run as "name @frame"; the
 * count is 0 before the first Step, so an action queued at the start normally reads "@1". The
 * executor object is made on demand by the main thread or by initEngineThread(true), and an action
 * queued by a worker waits until one exists. The queues do not belong to one executor object: when
 * it is disabled, its successor drains what was left waiting.
 */
#include "core/runtime/MainThreadExecutor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/runtime/ArgumentNullException.h"
#include "core/runtime/Sequence.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "tests/core/runtime/RuntimeTest.h"

namespace {

using Platform::Engine;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SceneObject;
using Selvik::Shell::ArgumentNullException;
using Selvik::Shell::MainThreadExecutor;
using Selvik::Shell::Sequence;
using ::testing::ElementsAre;

using MainThreadExecutorTest = RuntimeTest;

// Records the frame and the thread of every call.
struct Journal {
  std::vector<std::string> entries;
  bool allOnMainThread = true;

  // The returned function holds a pointer to this journal and its own copy of the name. The
  // journal must therefore outlive the action, while the string passed in need not.
  std::function<void()> Entry(std::string name) {
    return [this, name] { Write(name); };
  }
  void Write(const std::string& name) {
    // The flag can only go from true to false, so a single call off the main thread is still
    // visible at the end of the test.
    allOnMainThread = allOnMainThread && Engine::IsMainThread();
    entries.push_back(name + " @" + std::to_string(Platform::Time::FrameCount()));
  }
};

// Writes one entry before and one after a frame's wait, so a test can tell a routine that was
// started from one that was also resumed. It keeps only the pointer, so the journal must live as
// long as the routine.
Platform::Routine Counting(Journal* journal) {
  journal->Write("routine");
  co_await Platform::NextFrame{};
  journal->Write("routine resumed");
}

// Queues an action as its routine frame is destroyed (a routine stopped by the scene's teardown).
struct QueueWhenStopped {
  bool* ran;
  ~QueueWhenStopped() {
    // The pointer is copied to a local because the action would run after this guard is destroyed;
    // capturing the guard itself would leave the action with a dangling pointer.
    bool* flag = ran;
    MainThreadExecutor::ExecuteInFrame([flag] { *flag = true; });
  }
};

// The loop has no exit, so the guard's destructor can run only when the suspended routine is
// destroyed from outside. The guard lives in the routine's frame, which is what ties it to the
// scene's teardown.
Platform::Routine RunningUntilStopped(bool* ran) {
  QueueWhenStopped guard{ran};
  for (;;) co_await Platform::NextFrame{};
}

}  // namespace

TEST_F(MainThreadExecutorTest, TwoActionsQueuedFromAWorkerRunInOrderOnTheMainThreadInTheNextFrame) {
  // Called here because a worker does not create the executor; without it the two actions would
  // still be waiting after the step.
  MainThreadExecutor::initEngineThread(true);
  Journal journal;
  std::thread worker([&] {
    MainThreadExecutor::ExecuteInFrame(journal.Entry("first"));
    MainThreadExecutor::ExecuteInFrame(journal.Entry("second"));
  });
  worker.join();
  EXPECT_TRUE(journal.entries.empty());

  Step();

  EXPECT_THAT(journal.entries, ElementsAre("first @1", "second @1"));
  EXPECT_TRUE(journal.allOnMainThread);
}

TEST_F(MainThreadExecutorTest, FirstUseCreatesAVisibleExecutorObjectKeptAcrossSceneLoads) {
  EXPECT_EQ(MainThreadExecutor::instance(), nullptr);
  MainThreadExecutor::ExecuteInFrame([] {});

  MainThreadExecutor* executor = MainThreadExecutor::instance();
  ASSERT_NE(executor, nullptr);
  EXPECT_TRUE(MainThreadExecutor::alreadyInstantiate());
  EXPECT_EQ(executor->Owner()->Name(), "MainThreadExecuter");
  EXPECT_EQ(executor->Owner()->HideFlags(), Platform::HideFlag::None);

  // The handle turns false once its component is destroyed, so it tells whether the object
  // survived the load. Comparing addresses alone would not show that.
  Platform::Handle<MainThreadExecutor> held = executor;
  Engine::LoadScene();
  Step();
  EXPECT_TRUE(held);
  EXPECT_EQ(MainThreadExecutor::instance(), executor);
}

TEST_F(MainThreadExecutorTest, StartSequenceCreatesTheExecutorHiddenAndNotSaved) {
  auto sequence = Sequence::Create();
  // The frame delay keeps the sequence waiting, so that IsRunning can still be seen as true right
  // after the start.
  sequence->AddFrameDelay(1);
  MainThreadExecutor::StartSequence(sequence, 1, 0, 0);

  ASSERT_NE(MainThreadExecutor::instance(), nullptr);
  EXPECT_EQ(MainThreadExecutor::instance()->Owner()->HideFlags(), Platform::HideFlag::HideAndDontSave);
  EXPECT_TRUE(sequence->IsRunning());
}

// The worker's call is not dropped: it logs the error and hands the start over to the main thread.
// That is why the step runs at frame 1, and not inside the call as it does for a sequence started
// on the main thread.
TEST_F(MainThreadExecutorTest, StartSequenceFromAnotherThreadIsLoggedAndStartsAtTheNextFrame) {
  MainThreadExecutor::initEngineThread(true);
  LogCapture capture;
  Journal journal;
  auto sequence = Sequence::Create();
  sequence->AddAction(journal.Entry("step"));
  std::thread worker([&] { MainThreadExecutor::StartSequence(sequence, 1, 0, 0); });
  worker.join();
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "StartSequence called outside the main thread"));

  Step();

  EXPECT_THAT(journal.entries, ElementsAre("step @1"));
  EXPECT_TRUE(journal.allOnMainThread);
}

// A drain does not pick up what its own actions add. The outer action runs in frame 1 and the
// inner one waits for frame 2, so an action that keeps queueing itself cannot hold up a frame
// forever.
TEST_F(MainThreadExecutorTest, ActionQueuedByAnActionRunsOneFrameLater) {
  Journal journal;
  MainThreadExecutor::ExecuteInFrame([&] {
    journal.Write("outer");
    MainThreadExecutor::ExecuteInFrame(journal.Entry("inner"));
  });

  StepFrames(3);

  EXPECT_THAT(journal.entries, ElementsAre("outer @1", "inner @2"));
}

TEST_F(MainThreadExecutorTest, ThrowingActionIsLoggedAndTheRestOfItsBatchStillRuns) {
  LogCapture capture;
  Journal journal;
  MainThreadExecutor::ExecuteInFrame(journal.Entry("before"));
  MainThreadExecutor::ExecuteInFrame([] { throw std::runtime_error("boom"); });
  MainThreadExecutor::ExecuteInFrame(journal.Entry("after"));
  // An int is not a std::exception and carries no message, so this covers the branch that logs
  // "unknown exception". The late queue has to go on after it just as the frame queue does after
  // the runtime_error.
  MainThreadExecutor::ExecuteInLateFrame([] { throw 42; });
  MainThreadExecutor::ExecuteInLateFrame(journal.Entry("late after"));

  // One step would run both queues; the second shows that neither the thrown actions nor the
  // others are run again.
  StepFrames(2);

  EXPECT_THAT(journal.entries, ElementsAre("before @1", "after @1", "late after @1"));
  EXPECT_THAT(capture.Texts(LogLevel::Error),
              ElementsAre("[MainThreadExecutor] Exception in an action of the frame queue: boom",
                          "[MainThreadExecutor] Exception in an action of the late frame queue: unknown exception"));
}

TEST_F(MainThreadExecutorTest, EachQueueRunsInItsOwnStepOfTheFrame) {
  // A component queues into every queue from its Update; the frame queue's action waits for
  // the next frame, the late one runs in this frame's LateUpdate, the physics one in the next
  // fixed step.
  struct Queuer : Platform::Component {
    Journal* journal;
    explicit Queuer(Journal* j) : journal(j) {}
    void Update() override {
      // Queues in frame 1 only. Without this test frame 2 would queue a second set, and its late
      // action would add another entry.
      if (Platform::Time::FrameCount() != 1) return;
      MainThreadExecutor::ExecuteInFrame(journal->Entry("frame"));
      MainThreadExecutor::ExecuteInLateFrame(journal->Entry("late"));
      MainThreadExecutor::ExecuteInPhysicsStep(journal->Entry("physics"));
    }
  };
  MainThreadExecutor::initEngineThread(true);
  Journal journal;
  SceneObject::Create("Queuer")->AddComponent<Queuer>(&journal);

  Step(0.01);  // frame 1: no fixed step yet
  Step(0.01);  // frame 2: one fixed step (0.02 s of scaled time reached)

  // In frame 2 the physics entry comes before the frame entry, as the fixed step is run ahead of
  // the frame queue's drain. The frame entry is not "@1" because that drain was already over when
  // Queuer's Update ran in frame 1.
  EXPECT_THAT(journal.entries, ElementsAre("late @1", "physics @2", "frame @2"));
}

// With a time scale of 0 no scaled time builds up, so no fixed step happens, although the frame
// count goes on to 5. The first step of 0.02 s at scale 1 is frame 6, and the action that was kept
// runs there.
TEST_F(MainThreadExecutorTest, PhysicsStepActionsWaitWhileTheTimeScaleIsZero) {
  Journal journal;
  MainThreadExecutor::ExecuteInPhysicsStep(journal.Entry("physics"));
  Platform::Time::SetTimeScale(0);
  StepFrames(5);
  EXPECT_TRUE(journal.entries.empty());

  Platform::Time::SetTimeScale(1);
  Step(0.02);
  EXPECT_THAT(journal.entries, ElementsAre("physics @6"));
}

// At a change the one-shot actions run before the lasting ones, whatever the order in which they
// were added: "once(false)" comes first although it was registered second. The one-shot is gone by
// the second change.
TEST_F(MainThreadExecutorTest, OneShotFocusActionRunsOnceAndEveryFocusActionRunsAtEachChange) {
  std::vector<std::string> calls;
  MainThreadExecutor::ExecuteOnEachAppFocus([&](bool focus) { calls.push_back(focus ? "each(true)" : "each(false)"); });
  MainThreadExecutor::ExecuteOnAppFocus([&](bool focus) { calls.push_back(focus ? "once(true)" : "once(false)"); });

  Engine::RaiseFocus(false);
  Engine::RaiseFocus(true);
  Engine::RaiseFocus(false);

  EXPECT_THAT(calls, ElementsAre("once(false)", "each(false)", "each(true)", "each(false)"));
}

TEST_F(MainThreadExecutorTest, NullActionIsRefusedNamingActionExceptOnThePhysicsQueue) {
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"ExecuteInFrame", [] { MainThreadExecutor::ExecuteInFrame(nullptr); }},
      {"ExecuteInLateFrame", [] { MainThreadExecutor::ExecuteInLateFrame(nullptr); }},
      {"ExecuteOnAppFocus", [] { MainThreadExecutor::ExecuteOnAppFocus(nullptr); }},
      {"ExecuteOnEachAppFocus", [] { MainThreadExecutor::ExecuteOnEachAppFocus(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The exception is caught by hand so that the parameter name it carries can be checked as well
    // as its type.
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const ArgumentNullException& e) {
      EXPECT_EQ(e.ParamName(), "action");
    }
  }

  // The physics queue takes null without throwing and adds nothing, so the fixed step that follows
  // has no empty function to call.
  EXPECT_NO_THROW(MainThreadExecutor::ExecuteInPhysicsStep(nullptr));
  Step(0.02);
  Engine::RaiseFocus(false);  // nothing was queued: nothing runs, nothing throws
}

// The call only queues the routine; its body starts in frame 1. The wait for the next frame then
// puts the second entry at frame 2.
TEST_F(MainThreadExecutorTest, ExecuteRoutineStartsTheRoutineAtTheNextFrameStepOnTheExecutor) {
  Journal journal;
  MainThreadExecutor::ExecuteRoutine(Counting(&journal));
  EXPECT_TRUE(journal.entries.empty());

  StepFrames(2);

  EXPECT_THAT(journal.entries, ElementsAre("routine @1", "routine resumed @2"));
}

TEST_F(MainThreadExecutorTest, ActionQueuedWhileTheSceneIsTornDownNeverReachesTheNextTest) {
  bool ran = false;
  MainThreadExecutor::ExecuteRoutine(RunningUntilStopped(&ran));
  Step();
  // One reset: the scene's teardown stops the routine, whose guard queues an action, so the
  // executor's queues must be emptied after the scene is gone.
  Platform::TestHooks::ResetAll();
  // Gives the fresh scene an executor. Without one no queue would be drained, and the flag would
  // stay false even if the action had survived the reset.
  MainThreadExecutor::initEngineThread(true);
  Engine::Step();
  Engine::Step();
  EXPECT_FALSE(ran);
}

// The routine is stopped while it waits between its two entries, so "routine resumed" must not
// appear in the later frames.
TEST_F(MainThreadExecutorTest, StopAllRoutineStopsWhatRunsOnTheExecutor) {
  Journal journal;
  MainThreadExecutor::ExecuteRoutine(Counting(&journal));
  Step();
  MainThreadExecutor::StopAllRoutine();
  StepFrames(2);

  EXPECT_THAT(journal.entries, ElementsAre("routine @1"));
}

// Adds an executor to an ordinary object and checks that the class's own executor drains
// alone: each queued action runs once.
namespace {
void ExpectPlacedExecutorStandsAside() {
  LogCapture capture;
  auto* placed = SceneObject::Create("Placed")->AddComponent<MainThreadExecutor>();

  // The lookup must give the class's own executor and not the component just added, whether that
  // executor existed before or was created because of the placed one.
  MainThreadExecutor* registered = MainThreadExecutor::instance();
  ASSERT_NE(registered, nullptr);
  EXPECT_NE(registered, placed);
  EXPECT_EQ(registered->Owner()->Name(), "MainThreadExecuter");
  EXPECT_FALSE(placed->Enabled());
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "the one on 'Placed' disables itself"));

  int runs = 0;
  MainThreadExecutor::ExecuteInFrame([&] { ++runs; });
  MainThreadExecutor::ExecuteOnAppFocus([&](bool) { ++runs; });
  placed->Update();  // even called directly, the placed one does not drain
  placed->OnApplicationFocus(false);
  Engine::RaiseFocus(false);
  Engine::RaiseFocus(true);
  Platform::Engine::Step();
  Platform::Engine::Step();
  // Two is one run of the frame action and one of the one-shot focus action, after two focus
  // changes and two frames. Both lambdas refer to the local counter, so they have to be finished
  // before this function returns.
  EXPECT_EQ(runs, 2);
}
}  // namespace

TEST_F(MainThreadExecutorTest, ExecutorPlacedBeforeAnyOtherCreatesThePersistentOneAndDisablesItself) {
  ExpectPlacedExecutorStandsAside();
}

TEST_F(MainThreadExecutorTest, ExecutorPlacedBesideTheRegisteredOneDisablesItself) {
  // Registers an executor first, so the placed one meets an existing instance. In the test above,
  // adding the placed one is itself what brings the persistent one into being.
  MainThreadExecutor::initEngineThread(true);
  ExpectPlacedExecutorStandsAside();
}

// Disabling the executor unregisters it, so frame 1 drains nothing and the first action stays in
// the queue. The next ExecuteInFrame creates a second executor, and frame 2 runs both actions in
// the order they were queued.
TEST_F(MainThreadExecutorTest, DisabledExecutorIsReplacedAtTheNextQueueingAndTheQueuedActionsSurvive) {
  Journal journal;
  MainThreadExecutor::ExecuteInFrame(journal.Entry("queued before"));
  MainThreadExecutor* first = MainThreadExecutor::instance();
  first->SetEnabled(false);
  EXPECT_EQ(MainThreadExecutor::instance(), nullptr);
  Step();
  EXPECT_TRUE(journal.entries.empty());

  MainThreadExecutor::ExecuteInFrame(journal.Entry("queued after"));
  MainThreadExecutor* second = MainThreadExecutor::instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  Step();

  EXPECT_THAT(journal.entries, ElementsAre("queued before @2", "queued after @2"));
}

TEST_F(MainThreadExecutorTest, WorkerThreadNeverCreatesTheExecutorItsActionsWaitForTheMainThread) {
  // The main thread is the one that runs the frame loop, whichever thread used the executor
  // first; creating the executor object is left to it.
  Journal journal;
  // Starts as true so that the check below passes only if the worker really wrote false.
  bool workerIsMain = true;
  std::thread worker([&] {
    workerIsMain = MainThreadExecutor::IsMainThread();
    MainThreadExecutor::ExecuteInFrame(journal.Entry("from worker"));
  });
  worker.join();
  EXPECT_FALSE(workerIsMain);
  EXPECT_TRUE(MainThreadExecutor::IsMainThread());
  EXPECT_EQ(MainThreadExecutor::instance(), nullptr);
  Step();
  EXPECT_TRUE(journal.entries.empty());

  // Queueing from the main thread creates the missing executor. The worker's older action is still
  // first in the queue, so both run in frame 2 with the worker's ahead.
  MainThreadExecutor::ExecuteInFrame(journal.Entry("from main"));
  Step();

  EXPECT_THAT(journal.entries, ElementsAre("from worker @2", "from main @2"));
  EXPECT_TRUE(journal.allOnMainThread);
}

// After the quit, queueing still returns normally but creates no executor, so the action is never
// run. A caller cannot count on work queued this late.
TEST_F(MainThreadExecutorTest, NoExecutorIsCreatedOnceTheApplicationQuits) {
  Engine::Quit();
  int runs = 0;
  MainThreadExecutor::ExecuteInFrame([&] { ++runs; });
  EXPECT_EQ(MainThreadExecutor::instance(), nullptr);
  StepFrames(2);
  EXPECT_EQ(runs, 0);
}

// Queues 4 x 2500 = 10000 actions while frames are being drained. Only the order within one thread
// is promised, so the numbers are kept in one list per thread, each of which must read 0 to 2499
// without a gap or a repeat.
TEST_F(MainThreadExecutorTest, ActionsFromFourThreadsRunOnceEachOnTheMainThreadInPerThreadOrder) {
  MainThreadExecutor::initEngineThread(true);
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2500;
  std::vector<std::vector<int>> seen(kThreads);  // written by the main thread only
  bool allOnMainThread = true;
  std::atomic<int> finished{0};

  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Takes t and i by value, because the action runs later on the main thread, when the
        // worker's loop has moved on or ended.
        auto record = [&seen, &allOnMainThread, t, i] {
          allOnMainThread = allOnMainThread && Engine::IsMainThread();
          seen[t].push_back(i);
        };
        MainThreadExecutor::ExecuteInFrame(record);
      }
      // Counted after the thread's last action is queued, so when the count reaches four
      // everything is in the queue and one more step is enough to drain it.
      finished.fetch_add(1);
    });
  }
  // The main loop pumps frames while the workers queue.
  while (finished.load() < kThreads) Step();
  for (auto& worker : workers) worker.join();
  Step();  // what was queued after the last drain

  std::vector<int> expected(kPerThread);
  for (int i = 0; i < kPerThread; ++i) expected[i] = i;
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(seen[t], expected);
  }
  EXPECT_TRUE(allOnMainThread);
}
