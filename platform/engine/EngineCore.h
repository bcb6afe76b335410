// EngineCore: the engine's private state and the machinery behind Engine, SceneObject,
// Component, routines and time. Not part of the public headers.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace Platform::Detail {

// One started routine. Records live in a deque (stable addresses) and are reused; the
// generation tells a live record from a stale handle or wait entry.
struct RoutineRecord {
  RoutineCoroutine root;  // owned frame of the started routine
  RoutineCoroutine leaf;  // innermost frame, the one to resume
  Component* owner = nullptr;
  std::uint32_t slot = 0;
  std::uint32_t generation = 1;
  bool active = false;
  bool running = false;        // its frames are on the call stack
  bool stopRequested = false;  // stopped while running: freed when it next suspends
  bool stopping = false;       // its frames are being destroyed
  bool orphaned = false;       // its leaf frame was destroyed by the owner of that frame
  WaitKind kind = WaitKind::NextFrame;
  std::int64_t waitFrame = 0;  // frame in which the wait began
  double until = 0;
  const std::function<bool()>* predicate = nullptr;
  RoutineHandle awaited;
};

struct WaitEntry {
  RoutineRecord* record;
  std::uint32_t generation;
};

enum ListKind : int { kUpdateList = 0, kLateUpdateList = 1, kFixedUpdateList = 2, kStartList = 3 };

// Components taking part in one pass. Removal leaves a hole (so a pass in progress is not
// disturbed); holes are compacted after the pass.
struct CallbackList {
  std::vector<Component*> items;
  std::uint32_t holes = 0;
  int iterating = 0;
};

struct EndOfFrameHook {
  EndOfFrameHookToken token;
  std::shared_ptr<std::function<void()>> hook;  // null once removed
};

struct EngineCore {
  static EngineCore& Get();

  EngineCore();
  ~EngineCore();

  // ---- time ----
  std::mutex clockMutex;  // guards clock, realClock and realtimeOrigin, read from any thread
  std::shared_ptr<Clock> clock;
  // The source of RealtimeSinceStartup when it is not `clock` (null: it follows `clock`).
  std::shared_ptr<Clock> realClock;
  double realtimeOrigin = 0;
  double lastFrameStamp = 0;
  double frameRealtime = 0;  // RealtimeSinceStartup at the start of the frame
  double time = 0;
  double deltaTime = 0;
  double unscaledTime = 0;
  double unscaledDeltaTime = 0;
  double fixedTime = 0;
  double fixedDeltaTime = Time::kDefaultFixedDeltaTime;
  double fixedAccumulator = 0;
  double timeScale = 1;
  double maximumDeltaTime = Time::kDefaultMaximumDeltaTime;
  std::int64_t frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedStep = false;

  // ---- scene ----
  std::vector<SceneObject*> roots;      // owned
  std::vector<SceneObject*> templates;  // owned
  CallbackList lists[4];

  // ---- routines ----
  std::deque<RoutineRecord> records;
  std::vector<std::uint32_t> freeRecords;
  std::vector<WaitEntry> waiting;
  std::vector<WaitEntry> waitingPass;
  std::vector<WaitEntry> endOfFrame;
  std::vector<WaitEntry> endOfFramePass;

  // ---- destruction ----
  std::vector<Handle<Object>> destroyQueue;
  std::vector<std::pair<Handle<Object>, double>> delayedDestroys;

  // ---- frame ----
  std::vector<EndOfFrameHook> hooks;
  EndOfFrameHookToken nextHookToken = 0;
  int dispatchDepth = 0;  // > 0 while user code called by the engine runs
  bool inStep = false;
  bool hasFocus = true;
  bool paused = false;
  std::atomic<bool> quitting{false};  // read by QuitRequested from any thread
  std::atomic<std::thread::id> mainThread;
  bool mainThreadFixed = false;

  // ---- lists ----
  void ListAdd(Component* c, ListKind kind);
  void ListRemove(Component* c, ListKind kind);
  void ListCompact(ListKind kind);
  void AddToFrameLists(Component* c);
  void RemoveFromAllLists(Component* c);

  // ---- callbacks ----
  static std::string Describe(const Component* c);
  static void ReportException(const Component* c, std::string_view callback);
  // Calls a callback of c with exceptions caught and logged.
  template <class F>
  void Invoke(Component* c, std::string_view callback, F&& call) {
    ++dispatchDepth;
    try {
      call();
    } catch (...) {
      ReportException(c, callback);
    }
    --dispatchDepth;
  }
  void EnterEnabled(Component* c);
  void ExitEnabled(Component* c);
  void Attach(SceneObject* o, Component* c);

  // ---- activation ----
  static bool ShouldBeActive(const SceneObject* o);
  void RefreshActive(SceneObject* o);
  void ActivateComponents(SceneObject* o);
  void DeactivateComponents(SceneObject* o);
  // Every component of the scene, roots in order, depth first.
  void CollectScene(bool includeInactive, bool includeQueued, std::vector<Component*>& out) const;
  void RunStarts();
  template <class Call>
  void RunPass(ListKind kind, std::string_view callback, Call&& call);
  void DispatchToActive(std::string_view callback, const std::function<void(Component*)>& call);

  // ---- hierarchy ----
  std::vector<SceneObject*>& Container(SceneObject* parent, SceneObject::World world);
  void Unlink(SceneObject* o);
  static void SetWorld(SceneObject* o, SceneObject::World world);
  static void MarkKept(SceneObject* root) { root->_keptAcrossLoads = true; }

  // ---- destruction ----
  void QueueDestroy(Object* object);
  void DestroyNow(Object* object);
  void DestroyObjectNow(SceneObject* o);
  void DestroyComponentNow(Component* c);
  void DeleteTree(SceneObject* o);
  void ProcessDestroys();

  // ---- routines ----
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  RoutineRecord* Find(RoutineHandle handle);
  void StopRecord(RoutineRecord* r);
  void FreeRecord(RoutineRecord* r);
  void ResumeRecord(RoutineRecord* r);
  void AfterResume(RoutineRecord* r);
  void StopRoutinesOf(Component* c);
  void RunRoutines();
  void RunEndOfFrameRoutines();
  bool WaitOver(RoutineRecord* r);

  // ---- instantiate ----
  SceneObject* CloneTree(const SceneObject& original, CloneMap& map,
                         std::vector<Component*>& clones);
  SceneObject* InstantiateTree(const SceneObject& original, SceneObject* parent, CloneMap& map);

  // ---- time ----
  double ClockNow();
  double RealClockNow();  // under clockMutex's protection inside
  void ResetTime();
  void AdvanceTime();
  void RunFixedSteps();

  // Routines stopped, objects deleted without callbacks, queues emptied.
  void DestroyEverything();
};

inline EngineCore& Core() { return EngineCore::Get(); }

}  // namespace Platform::Detail
