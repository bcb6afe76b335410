// Frame-loop costs: an empty frame, idle components, and routines waiting one frame, each
// beside a baseline of the bare mechanism (a virtual call, a coroutine resume) run in the
// same process so that the ratio is what to read.
//
//   build/release/bench/bench_EngineBench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "bench/BenchScene.h"
#include "platform/Engine.h"

namespace {

using namespace Platform;

struct Idle : Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// Overrides no per-frame callback: it takes no part in the passes at all.
struct Passive : Component {};

struct Host : Component {};

Routine EveryFrame() {
  for (;;) co_await NextFrame{};
}

void BM_EmptyFrame(benchmark::State& state) {
  ClearScene();  // the system clock: a real frame reads it once
  for (auto _ : state) Engine::Step();
  ClearScene();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithIdleComponents(benchmark::State& state) {
  ClearScene();
  const auto count = state.range(0);
  for (int i = 0; i < count; ++i) SceneObject::Create("Idle")->AddComponent<Idle>();
  Engine::Step();  // their Starts
  for (auto _ : state) Engine::Step();
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations() * count),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ClearScene();
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000);

void BM_FrameWithPassiveComponents(benchmark::State& state) {
  ClearScene();
  const auto count = state.range(0);
  for (int i = 0; i < count; ++i) SceneObject::Create("Passive")->AddComponent<Passive>();
  Engine::Step();
  for (auto _ : state) Engine::Step();
  ClearScene();
}
BENCHMARK(BM_FrameWithPassiveComponents)->Arg(1000);

// Baseline: the same virtual Update over the same components, called from a plain loop.
void BM_BaselineVirtualCalls(benchmark::State& state) {
  ClearScene();
  const auto count = state.range(0);
  std::vector<Component*> components;
  for (int i = 0; i < count; ++i)
    components.push_back(SceneObject::Create("Idle")->AddComponent<Idle>());
  for (auto _ : state) {
    for (Component* c : components) c->Update();
    benchmark::ClobberMemory();
  }
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations() * count),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ClearScene();
}
BENCHMARK(BM_BaselineVirtualCalls)->Arg(1000);

void BM_FrameWithRoutinesWaitingOneFrame(benchmark::State& state) {
  ClearScene();
  const auto count = state.range(0);
  auto* host = SceneObject::Create("Host")->AddComponent<Host>();
  for (int i = 0; i < count; ++i) host->StartRoutine(EveryFrame());
  Engine::Step();
  for (auto _ : state) Engine::Step();
  state.counters["per_resumption"] = benchmark::Counter(
      static_cast<double>(state.iterations() * count),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ClearScene();
}
BENCHMARK(BM_FrameWithRoutinesWaitingOneFrame)->Arg(10000);

// Baseline: resuming bare coroutines that suspend at once, from a plain loop.
struct BareTask {
  struct promise_type {
    BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

BareTask BareEveryFrame() {
  for (;;) co_await std::suspend_always{};
}

void BM_BaselineBareCoroutineResume(benchmark::State& state) {
  const auto count = state.range(0);
  std::vector<std::coroutine_handle<>> handles;
  for (int i = 0; i < count; ++i) handles.push_back(BareEveryFrame().handle);
  for (auto _ : state) {
    for (auto h : handles) h.resume();
    benchmark::ClobberMemory();
  }
  state.counters["per_resumption"] = benchmark::Counter(
      static_cast<double>(state.iterations() * count),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (auto h : handles) h.destroy();
}
BENCHMARK(BM_BaselineBareCoroutineResume)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
