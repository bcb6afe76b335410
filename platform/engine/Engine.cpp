#include "platform/Engine.h"
#include "platform/Android.h"
#include "platform/HttpClient.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/WebRequests.h"

#include <fmt/format.h>

#include <atomic>
#include <cmath>
#include <csignal>

#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "platform/engine/EngineCore.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene3d/Light.h"

namespace Platform {

using Detail::Core;
using Detail::EngineCore;

Event<bool> Engine::OnFocusChanged;
Event<bool> Engine::OnPauseChanged;
Event<> Engine::OnQuitting;

namespace {

// Written by the signal handler: a lock-free atomic store is async-signal-safe.
std::atomic<int> g_quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction g_previousTerm;
struct sigaction g_previousInt;
bool g_signalsInstalled = false;

void OnQuitSignal(int) { g_quitSignal.store(1, std::memory_order_relaxed); }

template <class... Args>
void RaiseEvent(const Event<Args...>& event, std::string_view name, Args... args) {
  try {
    event.Invoke(args...);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("[Engine] Exception in an {} handler: {}", name, e.what()));
  } catch (...) {
    Log::Error(fmt::format("[Engine] Exception in an {} handler: unknown exception", name));
  }
}

}  // namespace

// ---- time (EngineCore) ----

namespace Detail {

double EngineCore::ClockNow() {
  std::shared_ptr<Clock> current;
  {
    std::lock_guard lock(clockMutex);
    current = clock;
  }
  return current->MonotonicSeconds();
}

double EngineCore::RealClockNow() {
  std::shared_ptr<Clock> current;
  {
    std::lock_guard lock(clockMutex);
    current = realClock ? realClock : clock;
  }
  return current->MonotonicSeconds();
}

void EngineCore::ResetTime() {
  double now = ClockNow();
  double realNow = RealClockNow();
  {
    std::lock_guard lock(clockMutex);
    realtimeOrigin = realNow;
  }
  lastFrameStamp = now;
  frameRealtime = 0;
  time = deltaTime = unscaledTime = unscaledDeltaTime = 0;
  fixedTime = fixedAccumulator = 0;
  fixedDeltaTime = Time::kDefaultFixedDeltaTime;
  timeScale = 1;
  maximumDeltaTime = Time::kDefaultMaximumDeltaTime;
  frameCount = 0;
  targetFrameRate = -1;
  inFixedStep = false;
}

void EngineCore::AdvanceTime() {
  std::shared_ptr<Clock> current;
  std::shared_ptr<Clock> real;
  double origin;
  {
    std::lock_guard lock(clockMutex);
    current = clock;
    real = realClock ? realClock : clock;
    origin = realtimeOrigin;
  }
  double now = current->MonotonicSeconds();
  double elapsed = now - lastFrameStamp;
  lastFrameStamp = now;
  if (!(elapsed > 0)) elapsed = 0;
  unscaledDeltaTime = std::min(elapsed, maximumDeltaTime);
  unscaledTime += unscaledDeltaTime;
  deltaTime = unscaledDeltaTime * timeScale;
  time += deltaTime;
  frameRealtime = real->MonotonicSeconds() - origin;
  ++frameCount;
}

template <class Call>
void EngineCore::RunPass(ListKind kind, std::string_view callback, Call&& call) {
  auto& list = lists[kind];
  ++list.iterating;
  // The hot loop of the frame: no allocation, one indirect call per component. Components
  // added meanwhile wait for the next pass; removed ones leave a hole.
  const std::size_t count = list.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    try {
      call(c);
    } catch (...) {
      ReportException(c, callback);
    }
  }
  --list.iterating;
  ListCompact(kind);
}

void EngineCore::RunFixedSteps() {
  fixedAccumulator += deltaTime;  // scaled: nothing accumulates at time scale 0
  int steps = 0;
  // The tolerance absorbs rounding, so that a frame of exactly n fixed steps runs n.
  while (fixedAccumulator >= fixedDeltaTime * (1 - 1e-9)) {
    if (steps == Engine::kMaxFixedStepsPerFrame) {
      fixedAccumulator = 0;
      return;
    }
    double step = fixedDeltaTime;
    fixedAccumulator -= step;
    fixedTime += step;
    ++steps;
    RunStarts();
    inFixedStep = true;
    RunPass(kFixedUpdateList, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
    // The world steps after the components pushed their bodies; contact callbacks run inside,
    // still in the fixed step's time.
    if (auto* physics = PhysicsWorld::Existing()) {
      ++dispatchDepth;
      physics->Step(step);
      --dispatchDepth;
    }
    inFixedStep = false;
  }
  if (fixedAccumulator < 0) fixedAccumulator = 0;
}

void EngineCore::DestroyEverything() {
  // Routines first, while their owners still exist (their RAII guards may reach them); then
  // the objects, without OnDisable/OnDestroy: tests reset after their locals are gone.
  for (auto& record : records)
    if (record.active) FreeRecord(&record);
  for (auto* list : {&roots, &templates}) {
    auto objects = std::move(*list);
    list->clear();
    for (SceneObject* o : objects) DeleteTree(o);
  }
  destroyQueue.clear();
  delayedDestroys.clear();
  waiting.clear();
  waitingPass.clear();
  endOfFrame.clear();
  endOfFramePass.clear();
  for (auto& list : lists) {
    list.items.clear();
    list.holes = 0;
  }
}

}  // namespace Detail

// ---- Engine ----

void Engine::Start() {
  auto& core = Core();
  core.mainThread = std::this_thread::get_id();
  core.mainThreadFixed = true;
  core.lastFrameStamp = core.ClockNow();
}

void Engine::Step() {
  auto& core = Core();
  if (core.inStep || core.dispatchDepth > 0) {
    Log::Error("[Engine] Step called from inside the frame loop is ignored.");
    return;
  }
  if (!core.mainThreadFixed) {
    core.mainThread = std::this_thread::get_id();
    core.mainThreadFixed = true;
  }
  core.inStep = true;
  ++core.dispatchDepth;

  core.AdvanceTime();
  Input::BeginFrame();
  if (g_quitSignal.exchange(0, std::memory_order_relaxed) != 0) Quit();
  core.RunStarts();
  core.RunFixedSteps();
  core.RunStarts();
  core.RunPass(Detail::kUpdateList, "Update", [](Component* c) { c->Update(); });
  core.RunRoutines();
  core.RunPass(Detail::kLateUpdateList, "LateUpdate", [](Component* c) { c->LateUpdate(); });
  core.RunEndOfFrameRoutines();
  // Web answers settle here, so their continuations see this frame's state and their writes
  // and destroys are handled by the steps below.
  WebRequests::Pump();
  HttpClient::CheckTimeOuts();
  // The Android side's UI work and answers run here too, for the same reason (a message that
  // destroys its popup object has it gone by the destroys below).
  Android::Pump();
  // Additive scene loads complete here, so what they build is in place before the hooks run.
  SceneManager::Pump();
  // By index, holding each hook by shared pointer: a hook may add or remove hooks, itself too.
  const std::size_t hookCount = core.hooks.size();
  for (std::size_t i = 0; i < hookCount && i < core.hooks.size(); ++i) {
    auto hook = core.hooks[i].hook;
    if (!hook) continue;
    try {
      (*hook)();
    } catch (const std::exception& e) {
      Log::Error(fmt::format("[Engine] Exception in an end-of-frame hook: {}", e.what()));
    } catch (...) {
      Log::Error("[Engine] Exception in an end-of-frame hook: unknown exception");
    }
  }
  std::erase_if(core.hooks, [](const auto& entry) { return !entry.hook; });
  core.ProcessDestroys();
  // Group commit: everything this frame wrote to the preferences store goes in one transaction.
  Preferences::CommitFrame();

  --core.dispatchDepth;
  core.inStep = false;
}

bool Engine::IsMainThread() { return Core().mainThread.load() == std::this_thread::get_id(); }

void Engine::RaiseFocus(bool hasFocus) {
  auto& core = Core();
  if (core.hasFocus == hasFocus) return;
  core.hasFocus = hasFocus;
  if (!hasFocus) Input::ReleaseAll();  // no key or finger stays down while away
  ++core.dispatchDepth;
  core.DispatchToActive("OnApplicationFocus",
                        [hasFocus](Component* c) { c->OnApplicationFocus(hasFocus); });
  RaiseEvent(OnFocusChanged, "OnFocusChanged", hasFocus);
  --core.dispatchDepth;
}

void Engine::RaisePause(bool paused) {
  auto& core = Core();
  if (core.paused == paused) return;
  core.paused = paused;
  ++core.dispatchDepth;
  core.DispatchToActive("OnApplicationPause",
                        [paused](Component* c) { c->OnApplicationPause(paused); });
  RaiseEvent(OnPauseChanged, "OnPauseChanged", paused);
  --core.dispatchDepth;
}

bool Engine::HasFocus() { return Core().hasFocus; }
bool Engine::IsPaused() { return Core().paused; }

void Engine::Quit() {
  auto& core = Core();
  if (core.quitting) return;
  core.quitting = true;  // first, so that a Quit from a handler below does nothing
  ++core.dispatchDepth;
  RaiseFocus(false);
  core.DispatchToActive("OnApplicationQuit", [](Component* c) { c->OnApplicationQuit(); });
  RaiseEvent(OnQuitting, "OnQuitting");
  // Whatever the quit handlers wrote reaches the file before the process ends.
  Preferences::Save();
  --core.dispatchDepth;
}

bool Engine::IsQuitting() { return Core().quitting; }
bool Engine::QuitRequested() { return Core().quitting; }

void Engine::InstallSignalHandlers() {
  if (g_signalsInstalled) return;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &g_previousTerm);
  sigaction(SIGINT, &action, &g_previousInt);
  g_signalsInstalled = true;
}

void Engine::UninstallSignalHandlers() {
  if (!g_signalsInstalled) return;
  sigaction(SIGTERM, &g_previousTerm, nullptr);
  sigaction(SIGINT, &g_previousInt, nullptr);
  g_signalsInstalled = false;
}

void Engine::SetClock(std::shared_ptr<Clock> clock) {
  if (!clock) clock = std::make_shared<SystemClock>();
  auto& core = Core();
  double now = clock->MonotonicSeconds();
  {
    std::lock_guard lock(core.clockMutex);
    core.clock = std::move(clock);
    core.realClock = nullptr;
    core.realtimeOrigin = now;
  }
  core.lastFrameStamp = now;
  core.frameRealtime = 0;
}

void Engine::SetRealClock(std::shared_ptr<Clock> clock) {
  auto& core = Core();
  {
    std::lock_guard lock(core.clockMutex);
    core.realClock = std::move(clock);
  }
  double now = core.RealClockNow();
  {
    std::lock_guard lock(core.clockMutex);
    core.realtimeOrigin = now;
  }
  core.frameRealtime = 0;
}

EndOfFrameHookToken Engine::AddEndOfFrameHook(std::function<void()> hook) {
  auto& core = Core();
  if (!hook) return 0;
  EndOfFrameHookToken token = ++core.nextHookToken;
  core.hooks.push_back({token, std::make_shared<std::function<void()>>(std::move(hook))});
  return token;
}

void Engine::RemoveEndOfFrameHook(EndOfFrameHookToken token) {
  // Cleared, not erased: the hook list may be running; it is compacted after the hooks.
  for (auto& entry : Core().hooks)
    if (entry.token == token) entry.hook.reset();
  if (!Core().inStep) std::erase_if(Core().hooks, [](const auto& entry) { return !entry.hook; });
}

void Engine::LoadScene() {
  auto& core = Core();
  bool now = core.dispatchDepth == 0;
  auto roots = core.roots;
  for (SceneObject* o : roots) {
    if (o->IsKeptAcrossLoads()) continue;
    if (now)
      core.DestroyObjectNow(o);
    else
      core.QueueDestroy(o);
  }
}

std::vector<SceneObject*> Engine::RootObjects() { return Core().roots; }

#ifdef PARVENZA_TEST_HOOKS
void Engine::ResetForTests() {
  auto& core = Core();
  if (core.inStep || core.dispatchDepth > 0) {
    Log::Error("[Engine] ResetForTests called from inside the frame loop is ignored.");
    return;
  }
  core.DestroyEverything();
  Physics::ResetForTests();
  Input::ResetForTests();
  RenderSettings::ResetForTests();
  WebRequests::ResetForTests();
  Android::ResetForTests();
  SceneManager::ResetForTests();
  core.hooks.clear();
  OnFocusChanged.Clear();
  OnPauseChanged.Clear();
  OnQuitting.Clear();
  core.hasFocus = true;
  core.paused = false;
  core.quitting = false;
  UninstallSignalHandlers();
  g_quitSignal.store(0);
  {
    std::lock_guard lock(core.clockMutex);
    core.clock = std::make_shared<SystemClock>();
    core.realClock = nullptr;
  }
  core.ResetTime();
  core.mainThread = std::this_thread::get_id();
  core.mainThreadFixed = false;
}
// The engine's reset covers the states it calls above (physics, input, render settings, web
// requests, the Android bridge and its stand-ins, scene loads): they register nothing of their own.
PARVENZA_TEST_RESET("Platform::Engine", Scene, &Engine::ResetForTests);
#endif

// ---- scene functions ----

void KeepAcrossLoads(SceneObject* object) {
  if (!object) return;
  if (object->IsTemplate()) {
    Log::Warning(fmt::format("[Engine] KeepAcrossLoads ignores '{}': it belongs to a template.",
                             object->Name()));
    return;
  }
  Detail::EngineCore::MarkKept(object->Root());
}

void Destroy(Object* object, double delaySeconds) {
  if (!object) return;
  auto& core = Core();
  if (delaySeconds > 0 && std::isfinite(delaySeconds)) {
    core.delayedDestroys.emplace_back(Handle<Object>(object), core.time + delaySeconds);
    return;
  }
  core.QueueDestroy(object);
}

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
  CloneMap map;
  return Core().InstantiateTree(original, parent, map);
}

namespace Detail {
Component* InstantiateComponent(const Component& component, SceneObject* parent) {
  if (!component.Owner()) {
    Log::Error("[Engine] Instantiate of a component without a scene object refused.");
    return nullptr;
  }
  CloneMap map;
  if (!Core().InstantiateTree(*component.Owner(), parent, map)) return nullptr;
  return dynamic_cast<Component*>(map.Find(&component));
}
}  // namespace Detail

std::vector<Component*> FindComponents(const std::function<bool(const Component&)>& match,
                                       bool includeInactive) {
  std::vector<Component*> all;
  Core().CollectScene(includeInactive, false, all);
  std::vector<Component*> found;
  for (Component* c : all)
    if (match(*c)) found.push_back(c);
  return found;
}

}  // namespace Platform
