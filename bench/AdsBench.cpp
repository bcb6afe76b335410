// Ads readiness: IsRewardedReady (read every frame by the shop and the chest room) on a started
// ads manager with a rewarded video ready and with none, beside a bare read of a bool through a
// pointer. Each call is followed by a compiler barrier so the read is made again every time.
//
//   build/release/bench/bench_AdsBench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>

#include <memory>

#include "ads/manager/AdsManager.h"
#include "core/runtime/MainThreadExecutor.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/SdkMediation.h"

namespace {

using Platform::Engine;
using Platform::SdkAnswer;
using Platform::SdkMediation;
using Selvik::Services::Monetization::Ads::AdsManager;

// A manager started on the shipped settings and the SDK stand-in; `ready`: a video has come.
std::unique_ptr<AdsManager> StartedManager(bool ready) {
  Engine::ResetForTests();
  Selvik::Shell::MainThreadExecutor::ResetForTests();
  Platform::Preferences::DeleteAll();
  SdkMediation::ResetForTests();
  AdsManager::ResetForTests();
  if (!ready) SdkMediation::ScriptRewardedLoad(SdkAnswer::NoAnswer());
  auto manager = std::make_unique<AdsManager>();
  manager->Init();
  for (int frame = 0; frame < 3; ++frame) Engine::Step();
  return manager;
}

void TearDown(std::unique_ptr<AdsManager>& manager) {
  manager.reset();
  Engine::ResetForTests();
  Selvik::Shell::MainThreadExecutor::ResetForTests();
  SdkMediation::ResetForTests();
  AdsManager::ResetForTests();
}

void BM_BoolThroughPointerBaseline(benchmark::State& state) {
  auto flag = std::make_unique<bool>(true);
  bool* read = flag.get();
  benchmark::DoNotOptimize(read);
  for (auto _ : state) {
    benchmark::DoNotOptimize(*read);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BoolThroughPointerBaseline);

// 1: a rewarded video is ready; 0: none has come.
void BM_IsRewardedReady(benchmark::State& state) {
  auto manager = StartedManager(state.range(0) == 1);
  AdsManager* ads = manager.get();
  benchmark::DoNotOptimize(ads);
  if (ads->IsRewardedReady() != (state.range(0) == 1)) state.SkipWithError("the manager is not in the state asked for");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ads->IsRewardedReady());
    benchmark::ClobberMemory();
  }
  TearDown(manager);
}
BENCHMARK(BM_IsRewardedReady)->Arg(1)->Arg(0);

void BM_IsInterstitialReady(benchmark::State& state) {
  auto manager = StartedManager(true);
  AdsManager* ads = manager.get();
  benchmark::DoNotOptimize(ads);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ads->IsInterstitialReady());
    benchmark::ClobberMemory();
  }
  TearDown(manager);
}
BENCHMARK(BM_IsInterstitialReady);

}  // namespace

BENCHMARK_MAIN();
