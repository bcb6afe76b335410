#include "core/runtime/MainThreadExecutor.h"

#include <fmt/format.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <string_view>
#include <utility>

#include "core/runtime/ArgumentNullException.h"
#include "core/runtime/Sequence.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"

namespace Selvik::Shell {
namespace {

// One static queue: its own lock, and a flag the drain reads without the lock. The flag is an
// atomic rather than a lock-free "size" read of the vector, which would be a data race.
template <class F>
struct ActionQueue {
  std::mutex mutex;
  std::vector<F> actions;
  std::atomic<bool> noActionQueueToExecute{true};

  void Push(F action) {
    std::lock_guard lock(mutex);
    actions.push_back(std::move(action));
    noActionQueueToExecute.store(false, std::memory_order_release);
  }

  void Clear() {
    std::lock_guard lock(mutex);
    actions.clear();
    noActionQueueToExecute.store(true, std::memory_order_release);
  }
};

using Action = MainThreadExecutor::Action;
using FocusAction = MainThreadExecutor::FocusAction;

ActionQueue<Action> actionQueuesFrameFunc;
ActionQueue<Action> actionQueuesLateFrameFunc;
ActionQueue<Action> actionQueuesPhysicsStepFunc;

// The focus lists have a lock each and share one flag, which stays false while an every-focus
// action is registered so that the focus drain keeps running.
std::mutex appFocusMutex;
std::vector<FocusAction> actionQueuesAppFocusFunc;
std::mutex eachAppFocusMutex;
std::vector<FocusAction> actionQueuesOnEachAppFocusFunc;
std::atomic<bool> noActionQueueToExecuteAppFocusFunc{true};

// Main thread only.
Platform::Handle<MainThreadExecutor> g_instance;
bool g_alreadyInstantiate = false;

std::string DescribeCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void ReportActionFailure(std::string_view queue) {
  Platform::Log::Error(fmt::format("[MainThreadExecutor] Exception in an action of the {} queue: {}",
                                   queue, DescribeCurrentException()));
}

// Runs a batch in order; a throwing action is logged and the next one runs.
template <class F, class... Args>
void RunBatch(std::vector<F>& batch, std::string_view queue, Args... args) {
  for (auto& action : batch) {
    try {
      action(args...);
    } catch (...) {
      ReportActionFailure(queue);
    }
  }
  batch.clear();  // keeps the capacity; releases what the actions captured now, not next drain
}

template <class F>
void Drain(MainThreadExecutor* self, ActionQueue<F>& queue, std::vector<F>& copy, std::string_view name) {
  // The idle path: one atomic load.
  if (queue.noActionQueueToExecute.load(std::memory_order_acquire)) return;
  if (g_instance.Get() != self) return;
  {
    std::lock_guard lock(queue.mutex);
    copy.swap(queue.actions);  // copy is empty here: both vectors keep their capacity
    queue.noActionQueueToExecute.store(true, std::memory_order_relaxed);
  }
  RunBatch(copy, name);
}

// Creation is an engine operation: only the main thread may create the executor.
void EnsureExecutor(bool visible) {
  if (!MainThreadExecutor::IsMainThread()) return;
  if (!g_instance) MainThreadExecutor::initEngineThread(visible);
}

}  // namespace

MainThreadExecutor* MainThreadExecutor::instance() { return g_instance.Get(); }
void MainThreadExecutor::SetInstance(MainThreadExecutor* executor) { g_instance = executor; }
bool MainThreadExecutor::alreadyInstantiate() { return g_alreadyInstantiate; }

bool MainThreadExecutor::IsMainThread() { return Platform::Engine::IsMainThread(); }

void MainThreadExecutor::initEngineThread(bool visible) {
  if (!IsMainThread() || g_instance || Platform::Engine::IsQuitting()) return;
  g_alreadyInstantiate = true;
  auto* object = Platform::SceneObject::Create(kObjectName);
  if (!visible) object->SetHideFlags(Platform::HideFlag::HideAndDontSave);
  Platform::KeepAcrossLoads(object);
  g_instance = object->AddComponent<MainThreadExecutor>();
}

void MainThreadExecutor::ExecuteInFrame(Action action) {
  EnsureExecutor(true);
  if (!action) throw ArgumentNullException("action");
  actionQueuesFrameFunc.Push(std::move(action));
}

void MainThreadExecutor::ExecuteInLateFrame(Action action) {
  EnsureExecutor(true);
  if (!action) throw ArgumentNullException("action");
  actionQueuesLateFrameFunc.Push(std::move(action));
}

void MainThreadExecutor::ExecuteInPhysicsStep(Action action) {
  EnsureExecutor(true);
  if (!action) return;
  actionQueuesPhysicsStepFunc.Push(std::move(action));
}

void MainThreadExecutor::ExecuteOnAppFocus(FocusAction action) {
  EnsureExecutor(true);
  if (!action) throw ArgumentNullException("action");
  std::lock_guard lock(appFocusMutex);
  actionQueuesAppFocusFunc.push_back(std::move(action));
  noActionQueueToExecuteAppFocusFunc.store(false, std::memory_order_release);
}

void MainThreadExecutor::ExecuteOnEachAppFocus(FocusAction action) {
  EnsureExecutor(true);
  if (!action) throw ArgumentNullException("action");
  std::lock_guard lock(eachAppFocusMutex);
  actionQueuesOnEachAppFocusFunc.push_back(std::move(action));
  noActionQueueToExecuteAppFocusFunc.store(false, std::memory_order_release);
}

void MainThreadExecutor::ExecuteRoutine(Platform::Routine routine) {
  // std::function needs a copyable callable; the routine itself is move-only.
  auto held = std::make_shared<Platform::Routine>(std::move(routine));
  ExecuteInFrame([held] {
    if (MainThreadExecutor* executor = instance()) executor->StartRoutine(std::move(*held));
  });
}

void MainThreadExecutor::StartSequence(std::shared_ptr<Sequence> sequence, int numberOfRepeat, float initialDelay,
                                       float repeatRate) {
  if (!sequence) return;
  if (!IsMainThread()) {
    Platform::Log::Error(
        "[MainThreadExecutor] StartSequence called outside the main thread; the sequence starts at the next frame "
        "step.");
    ExecuteInFrame([sequence, numberOfRepeat, initialDelay, repeatRate] {
      StartSequence(sequence, numberOfRepeat, initialDelay, repeatRate);
    });
    return;
  }
  EnsureExecutor(false);
  if (MainThreadExecutor* executor = instance())
    sequence->RunOn(executor, initialDelay, repeatRate, numberOfRepeat);
}

void MainThreadExecutor::StopAllRoutine() {
  if (MainThreadExecutor* executor = instance()) executor->StopAllRoutines();
}

#ifdef PARVENZA_TEST_HOOKS
void MainThreadExecutor::ResetForTests() {
  actionQueuesFrameFunc.Clear();
  actionQueuesLateFrameFunc.Clear();
  actionQueuesPhysicsStepFunc.Clear();
  {
    std::scoped_lock lock(appFocusMutex, eachAppFocusMutex);
    actionQueuesAppFocusFunc.clear();
    actionQueuesOnEachAppFocusFunc.clear();
    noActionQueueToExecuteAppFocusFunc.store(true, std::memory_order_release);
  }
  g_instance.Reset();
  g_alreadyInstantiate = false;
}
PARVENZA_TEST_RESET("Selvik::Shell::MainThreadExecutor", Queues, &MainThreadExecutor::ResetForTests);
#endif

void MainThreadExecutor::OnCreate() {
  // An executor placed by other means brings the persistent one into being, and then stands
  // aside: two drains of the same queues would split batches between them.
  if (!g_alreadyInstantiate) initEngineThread(true);
  if (g_instance && g_instance.Get() != this) {
    Platform::Log::Warning(fmt::format(
        "[MainThreadExecutor] Another executor is registered; the one on '{}' disables itself.", Name()));
    SetEnabled(false);
  }
}

void MainThreadExecutor::OnDisable() {
  if (g_instance.Get() == this) g_instance.Reset();
}

void MainThreadExecutor::Update() { Drain(this, actionQueuesFrameFunc, actionCopiedQueueFrameFunc, "frame"); }

void MainThreadExecutor::LateUpdate() {
  Drain(this, actionQueuesLateFrameFunc, actionCopiedQueueLateFrameFunc, "late frame");
}

void MainThreadExecutor::FixedUpdate() {
  Drain(this, actionQueuesPhysicsStepFunc, actionCopiedQueuePhysicsStepFunc, "physics step");
}

void MainThreadExecutor::OnApplicationFocus(bool hasFocus) {
  if (noActionQueueToExecuteAppFocusFunc.load(std::memory_order_acquire)) return;
  if (g_instance.Get() != this) return;
  {
    std::scoped_lock lock(appFocusMutex, eachAppFocusMutex);
    auto& copy = actionCopiedQueueAppFocusFunc;
    copy.swap(actionQueuesAppFocusFunc);  // the one-shot actions, taken
    copy.insert(copy.end(), actionQueuesOnEachAppFocusFunc.begin(), actionQueuesOnEachAppFocusFunc.end());
    if (actionQueuesOnEachAppFocusFunc.empty())
      noActionQueueToExecuteAppFocusFunc.store(true, std::memory_order_relaxed);
  }
  RunBatch(actionCopiedQueueAppFocusFunc, "focus", hasFocus);
}

}  // namespace Selvik::Shell
