// Ads readiness: IsRewardedReady (read every frame by the shop and the chest room) on a started
// ads manager with a rewarded video ready and with none, beside a bare read of a bool through a
// pointer. Each call is followed by a compiler barrier so the read is made again every time.
//
//   build/release/bench/bench_AdsBench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>

#include <memory>

#include "ads/manager/AdsManager.h"
#include "bench/BenchScene.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/SdkMediation.h"

namespace {

using Platform::Engine;
using Platform::SdkCallback;
using Platform::SdkMediation;
using Platform::SdkMessage;
using Selvik::Services::Monetization::Ads::AdsManager;

// A manager started on the shipped settings and the SDK stand-in; `ready`: a video has come.
// The SDK lives as long as the process, as the real one does: the first manager starts it, the
// next ones find it started. Whether a video is there is set as the SDK tells it, by its
// availability callback.
std::unique_ptr<AdsManager> StartedManager(bool ready) {
  ClearScene();
  Platform::Preferences::Close();
  auto manager = std::make_unique<AdsManager>();
  manager->Init();
  for (int frame = 0; frame < 3; ++frame) Engine::Step();
  SdkMessage availability;
  availability.callback = SdkCallback::RewardedVideoAvailabilityChanged;
  availability.available = ready;
  SdkMediation::Emit(availability);
  Engine::Step();
  return manager;
}

void TearDown(std::unique_ptr<AdsManager>& manager) {
  manager.reset();
  ClearScene();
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
