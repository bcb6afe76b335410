// Analytics routing cost: one event through the analytics center to 3 ready providers, with 6
// parameters and the menu, mode and level context set (normalisation, occurrence counter, id,
// one copy per provider). Nanoseconds and heap allocations per event on the main thread; the
// allocations are counted by the global operator new of this program. Beside it, in the same
// process: the 3 copies of the finished map alone, the floor of any router that gives each
// provider its own map. And the case mapping of keys against a bare ASCII loop (ASCII keys
// must not pay for the full Unicode mapping).
//
//   build/release/bench/bench_AnalyticsBench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
//
// The caller's maps and provider lists are built outside the timed part (in batches, timing
// paused): they are the caller's cost, not the router's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/services/ServicesManager.h"
#include "platform/Engine.h"
#include "platform/TextCase.h"
#include "platform/TypeRegistry.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/AnalyticsConfigTemplate.h"
#include "services/analytics/IAnalyticsProvider.h"

// ---- Allocation counting (main thread only: the counter is per thread) ------------------------

namespace {
thread_local std::uint64_t t_allocations = 0;
thread_local bool t_counting = false;

void* Allocate(std::size_t size) {
  if (t_counting) ++t_allocations;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  if (t_counting) ++t_allocations;
  const std::size_t align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* memory = std::aligned_alloc(align, rounded ? rounded : align)) return memory;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

namespace {

using namespace Selvik::Services::ExternalServices::Analytics;
using Selvik::Services::ServicesManager;
using Selvik::Services::ServicesManagerSettings;

constexpr std::size_t kBatch = 1024;

// A ready provider that takes the event as an SDK adapter would: reads it, then drops its copy.
std::uint64_t g_sink = 0;

class BenchProvider : public IAnalyticsProvider {
 public:
  bool IsReady() const override { return true; }
  void Init(std::shared_ptr<AnalyticsConfigTemplate> config) override { configuration = std::move(config); }
  void SendEvent(const std::string& key, float value, ParameterMap parameters) override {
    g_sink += key.size() + parameters.size();
  }
};

#define BENCH_PROVIDER(Type, Config, text)                                    \
  class Type : public BenchProvider {                                         \
   public:                                                                    \
    std::string Name() const override { return text; }                        \
  };                                                                          \
  class Config : public AnalyticsConfigTemplate {                             \
   public:                                                                    \
    Config() {                                                                \
      name = text;                                                            \
      useForGamePlay = true;                                                  \
    }                                                                         \
  };                                                                          \
  PLATFORM_REGISTER_TYPE(Type, "Selvik.Bench.Analytics." #Type).Base(IAnalyticsProvider::kFullName); \
  PLATFORM_REGISTER_TYPE(Config, "Selvik.Bench.Analytics." #Config).Base(AnalyticsConfigTemplate::kFullName)

BENCH_PROVIDER(FirstProvider, FirstConfig, "First");
BENCH_PROVIDER(SecondProvider, SecondConfig, "Second");
BENCH_PROVIDER(ThirdProvider, ThirdConfig, "Third");

// The registry with the center, created once for the program.
AnalyticsCenter& Center() {
  static AnalyticsCenter* center = [] {
    Platform::Engine::Start();
    auto settings = std::make_shared<ServicesManagerSettings>();
    settings->registeredServices.push_back(AnalyticsCenter::kFullName);
    settings->servicesAssemblyNames.push_back(AnalyticsCenter::kFullName);
    auto* registry = Platform::SceneObject::Create("ServicesManager")->AddComponent<ServicesManager>(settings);
    AnalyticsCenter* found = registry->GetService<AnalyticsCenter>();
    found->lastOpenedMenuName = "home";
    found->lastModeNameStarted = "classic";
    found->lastLevelStarted = 3;
    // The staff flag waits for the center's first check; let it through before timing.
    for (int frame = 0; frame < 30; ++frame) Platform::Engine::Step();
    return found;
  }();
  return *center;
}

// Six parameters as the game sends them: texts, numbers, a bool, one camel-case key to harmonise.
ParameterMap CallerMap() {
  return {{"skin name", "pirate"}, {"score", 1250}, {"time", 41.5f},
          {"won", true},           {"coins", std::int64_t{12000}}, {"holeType", "par 3"}};
}

struct Batch {
  std::vector<ParameterMap> maps;
  std::vector<std::vector<std::string>> lists;
  void Refill(bool withLists) {
    maps.clear();
    lists.clear();
    for (std::size_t i = 0; i < kBatch; ++i) {
      maps.push_back(CallerMap());
      if (withLists) lists.push_back({"First", "Second", "Third"});
    }
  }
};

// mode 0: SendEvent with the caller's list; mode 1: SendGamePlayEvent (the list read from the
// templates on every call).
void BM_RouteEvent(benchmark::State& state) {
  AnalyticsCenter& center = Center();
  const bool gamePlay = state.range(0) == 1;
  Batch batch;
  std::size_t next = kBatch;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    if (next == kBatch) {
      state.PauseTiming();
      batch.Refill(!gamePlay);
      next = 0;
      state.ResumeTiming();
    }
    t_allocations = 0;
    t_counting = true;
    if (gamePlay)
      center.SendGamePlayEvent("end game", 1, batch.maps[next]);
    else
      center.SendEvent("end game", std::move(batch.lists[next]), 1, batch.maps[next]);
    t_counting = false;
    allocations += t_allocations;
    ++next;
  }
  // The timed sends did their work: the last caller's map was normalised in place.
  if (next > 0) {
    const ParameterMap& sent = batch.maps[next - 1];
    if (!sent.contains("holetype") || sent.contains("holeType") || !sent.contains("occurence") || !sent.contains("id"))
      state.SkipWithError("the event was not normalised");
  }
  state.counters["allocs/event"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(g_sink);
}
BENCHMARK(BM_RouteEvent)->Arg(0)->Arg(1)->ArgName("gameplayList");

// Baseline: the three provider copies of a finished event map (what routing must hand out).
void BM_ThreeCopiesBaseline(benchmark::State& state) {
  ParameterMap finished = CallerMap();
  Center().SendEvent("end game", {"First"}, 1, finished);  // normalised, with its standard keys
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    t_allocations = 0;
    t_counting = true;
    for (int provider = 0; provider < 3; ++provider) {
      ParameterMap copy = finished.Clone();
      g_sink += copy.size();
    }
    t_counting = false;
    allocations += t_allocations;
  }
  state.counters["allocs/event"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["entries"] = static_cast<double>(finished.size());
  benchmark::DoNotOptimize(g_sink);
}
BENCHMARK(BM_ThreeCopiesBaseline);

// The case mapping of an ASCII key (the common case: ICU is not reached) against a bare ASCII
// lowering loop, interleaved batch by batch in the same run; "ratio" is mapping / bare loop.
// Arg 1: a key with one non-ASCII letter, which goes through ICU, against the same bare loop.
std::string BareAsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return out;
}

void BM_CaseMappingAgainstBareAsciiLoop(benchmark::State& state) {
  const std::string key = state.range(0) == 0 ? "Player_Best_Score" : "Player_Best_Scöre";
  const std::string expected = state.range(0) == 0 ? "player_best_score" : "player_best_scöre";
  constexpr int kKeys = 256;
  double mapped = 0, bare = 0;
  std::uint64_t checksum = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kKeys; ++i) {
      std::string lowered = Platform::ToLowerInvariant(key);
      checksum += lowered.size();
      benchmark::DoNotOptimize(lowered);
      if (i == 0 && lowered != expected) state.SkipWithError("wrong lower-case key");
    }
    auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < kKeys; ++i) {
      std::string lowered = BareAsciiLower(key);
      checksum += lowered.size();
      benchmark::DoNotOptimize(lowered);
    }
    auto end = std::chrono::steady_clock::now();
    mapped += std::chrono::duration<double, std::nano>(middle - start).count();
    bare += std::chrono::duration<double, std::nano>(end - middle).count();
  }
  const double keys = static_cast<double>(state.iterations()) * kKeys;
  state.counters["ns/key"] = mapped / keys;
  state.counters["bare ns/key"] = bare / keys;
  state.counters["ratio"] = bare > 0 ? mapped / bare : 0;
  benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_CaseMappingAgainstBareAsciiLoop)->Arg(0)->Arg(1)->ArgName("nonAscii");

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Center();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
