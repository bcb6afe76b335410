// MainThreadExecutor: the bridge from any thread, promise continuation or callback to the main
// thread (the thread that runs the frame loop). Actions go into one of four queues and run, in
// the order queued, in the executor's next frame step, late frame step, physics step or focus
// change; it also runs routines and sequences on its own object for code without a component.
//
//   MainThreadExecutor::ExecuteInFrame([score] { score->Refresh(); });   // from any thread
//   MainThreadExecutor::ExecuteOnEachAppFocus([](bool hasFocus) { if (!hasFocus) Save(); });
//   MainThreadExecutor::ExecuteRoutine(FadeOut(panel));                   // starts next frame
//
// The executor is a component on the scene object "MainThreadExecuter", kept across scene
// loads, created on first use on the main thread while the application runs (not once it
// quits). Creating it is an engine operation, so queueing from another thread never creates
// it: such actions wait in the queues until the executor exists (the next use on the main
// thread creates it; start-up code may call initEngineThread to have it from the first frame).
//
// Only the registered executor (instance()) drains the queues, so every action runs once; an
// executor component created by other means while one is registered disables itself. An action
// that throws is logged as an error and the rest of its batch still runs. Actions queued while
// a batch runs (also by the batch itself) wait for the next drain. A drain with nothing queued
// costs one atomic load; the queues' locks are held only to append and to take a batch.
//
// Queueing is safe from any thread. StartSequence, StopAllRoutine, initEngineThread and
// instance()/SetInstance are main-thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Engine.h"

namespace Selvik::Shell {

class Sequence;

class MainThreadExecutor : public Platform::Component {
 public:
  using Action = std::function<void()>;
  using FocusAction = std::function<void(bool)>;

  // The name of the executor's scene object (spelled so).
  static constexpr const char* kObjectName = "MainThreadExecuter";

  // The registered executor, or null.
  static MainThreadExecutor* instance();
  static void SetInstance(MainThreadExecutor* executor);
  // Whether this class created an executor object (reset only by ResetForTests).
  static bool alreadyInstantiate();

  // Whether the calling thread runs the frame loop (as the engine says).
  static bool IsMainThread();

  // Queue an action for the next frame step / late frame step. A null action throws
  // ArgumentNullException("action").
  static void ExecuteInFrame(Action action);
  static void ExecuteInLateFrame(Action action);
  // Queue an action for the next physics step; a null action is dropped.
  static void ExecuteInPhysicsStep(Action action);
  // Runs the action once, at the next focus change, with the new focus state (true: gained).
  // A null action throws ArgumentNullException("action").
  static void ExecuteOnAppFocus(FocusAction action);
  // Runs the action at every focus change from now on, after the one-shot actions, in the
  // order registered. There is no way to unregister it. Null throws as above.
  static void ExecuteOnEachAppFocus(FocusAction action);

  // Starts the routine on the executor's object at the next frame step (not during the call).
  static void ExecuteRoutine(Platform::Routine routine);
  // Runs the sequence on the executor's object now (Sequence::RunOn), creating the executor
  // hidden when there is none. Main thread only: from another thread the call is logged as an
  // error and the start is queued for the next frame step instead.
  static void StartSequence(std::shared_ptr<Sequence> sequence, int numberOfRepeat, float initialDelay,
                            float repeatRate);
  // Stops every routine (and sequence) running on the executor's object.
  static void StopAllRoutine();

  // Creates the executor object ("MainThreadExecuter", kept across loads; hidden and not saved
  // when visible is false) unless one exists, the application quits or the caller is not on
  // the main thread.
  static void initEngineThread(bool visible);

#ifdef PARVENZA_TEST_HOOKS
  // Tests: empties every queue (every-focus actions too), forgets the executor and clears
  // alreadyInstantiate. The engine's ResetForTests deletes the executor object itself.
  static void ResetForTests();
#endif

  // Engine callbacks: each drains its queue. Public so that benchmarks can time a drain.
  void OnCreate() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  // Drain copies, reused from drain to drain (a batch is swapped in, run, then cleared).
  std::vector<Action> actionCopiedQueueFrameFunc;
  std::vector<Action> actionCopiedQueueLateFrameFunc;
  std::vector<Action> actionCopiedQueuePhysicsStepFunc;
  std::vector<FocusAction> actionCopiedQueueAppFocusFunc;
};

}  // namespace Selvik::Shell
