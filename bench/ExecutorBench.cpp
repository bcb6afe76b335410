// Main-thread executor costs: an idle drain of each queue beside a bare atomic load (the
// target is one such load), an empty frame with and without the executor, and 10,000 actions
// queued from 4 threads then drained, beside the drain alone.
//
//   build/release/bench/bench_ExecutorBench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>

#include <atomic>
#include <barrier>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/BenchScene.h"
#include "core/runtime/MainThreadExecutor.h"
#include "platform/Engine.h"

namespace {

using Platform::Engine;
using Selvik::Shell::MainThreadExecutor;

constexpr int kThreads = 4;
constexpr int kActions = 10000;

// No executor: its object (kept across scene loads) is destroyed at the end of a frame. Every
// benchmark drains what it queued, so nothing is left in the queues either.
void TearDown() {
  ClearScene();
  if (MainThreadExecutor* executor = MainThreadExecutor::instance()) {
    Platform::Destroy(executor->Owner());
    Engine::Step();
  }
}

// A new executor, started.
MainThreadExecutor* FreshExecutor() {
  TearDown();
  MainThreadExecutor::initEngineThread(true);
  Engine::Step();  // its Start
  return MainThreadExecutor::instance();
}

void BM_AtomicLoadBaseline(benchmark::State& state) {
  std::atomic<bool> flag{true};
  for (auto _ : state) benchmark::DoNotOptimize(flag.load(std::memory_order_acquire));
}
BENCHMARK(BM_AtomicLoadBaseline);

// 0: frame, 1: late frame, 2: physics step, 3: focus.
void BM_IdleDrain(benchmark::State& state) {
  MainThreadExecutor* executor = FreshExecutor();
  switch (state.range(0)) {
    case 0:
      for (auto _ : state) executor->Update();
      break;
    case 1:
      for (auto _ : state) executor->LateUpdate();
      break;
    case 2:
      for (auto _ : state) executor->FixedUpdate();
      break;
    default:
      for (auto _ : state) executor->OnApplicationFocus(true);
      break;
  }
  TearDown();
}
BENCHMARK(BM_IdleDrain)->ArgName("queue")->DenseRange(0, 3);

void BM_EmptyFrame(benchmark::State& state) {
  TearDown();
  if (MainThreadExecutor::instance()) state.SkipWithError("an executor is still there");
  for (auto _ : state) Engine::Step();
  TearDown();
}
BENCHMARK(BM_EmptyFrame);

void BM_EmptyFrameWithIdleExecutor(benchmark::State& state) {
  FreshExecutor();
  for (auto _ : state) Engine::Step();
  TearDown();
}
BENCHMARK(BM_EmptyFrameWithIdleExecutor);

// The drain of 10,000 actions queued beforehand by the main thread.
void BM_DrainTenThousand(benchmark::State& state) {
  MainThreadExecutor* executor = FreshExecutor();
  std::int64_t counter = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kActions; ++i) MainThreadExecutor::ExecuteInFrame([&counter] { ++counter; });
    state.ResumeTiming();
    executor->Update();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * kActions);
  TearDown();
}
BENCHMARK(BM_DrainTenThousand)->Unit(benchmark::kMicrosecond);

// 10,000 actions queued by the main thread alone, then drained: the uncontended cost.
void BM_QueueFromOneThreadThenDrain(benchmark::State& state) {
  MainThreadExecutor* executor = FreshExecutor();
  std::int64_t counter = 0;
  for (auto _ : state) {
    for (int i = 0; i < kActions; ++i) MainThreadExecutor::ExecuteInFrame([&counter] { ++counter; });
    executor->Update();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * kActions);
  TearDown();
}
BENCHMARK(BM_QueueFromOneThreadThenDrain)->Unit(benchmark::kMicrosecond);

// 4 threads (kept alive across iterations) queue 2,500 actions each at once, then the main
// thread drains the 10,000.
void BM_QueueFromFourThreadsThenDrain(benchmark::State& state) {
  MainThreadExecutor* executor = FreshExecutor();
  std::atomic<std::int64_t> counter{0};
  std::atomic<bool> stop{false};
  std::barrier start(kThreads + 1);
  std::barrier done(kThreads + 1);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&] {
      for (;;) {
        start.arrive_and_wait();
        if (stop.load()) return;
        for (int i = 0; i < kActions / kThreads; ++i)
          MainThreadExecutor::ExecuteInFrame([&counter] { counter.fetch_add(1, std::memory_order_relaxed); });
        done.arrive_and_wait();
      }
    });
  }
  for (auto _ : state) {
    start.arrive_and_wait();
    done.arrive_and_wait();
    executor->Update();
  }
  stop = true;
  start.arrive_and_wait();
  for (auto& worker : workers) worker.join();
  if (counter.load() != state.iterations() * kActions) state.SkipWithError("an action was lost or ran twice");
  state.SetItemsProcessed(state.iterations() * kActions);
  TearDown();
}
BENCHMARK(BM_QueueFromFourThreadsThenDrain)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
