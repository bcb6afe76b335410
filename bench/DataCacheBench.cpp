// DataCache: typed writes against the bare preferences writes they stand on, measured in the
// same run (batches of the two interleaved; ratio = median of DataCache / median of the bare
// store), and the record layer's reads and writes of 1 KB and 100 KB records.
//
//   build/release/bench/bench_DataCacheBench --benchmark_filter=Typed
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/persistence/DataCache.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Serializer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Platform::Preferences;
using Selvik::Shell::DataCache;

// Writes per batch, one per key, the keys reused from batch to batch: the preferences benchmark's
// 64 keys, about what a game writes.
constexpr int kKeys = 64;
constexpr int kBatchesPerSample = 16;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

std::vector<std::string> Keys(const std::string& prefix) {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back(prefix + std::to_string(i));
  return keys;
}

struct Profile {
  std::string name;
  int level = 0;
  double best = 0;
  std::vector<int> skins;
};
PLATFORM_SERIALIZABLE(Profile, name, level, best, skins)

// A store in memory, a cache that has forgotten everything, and the keys already written once,
// so that both sides measure the steady state of rewriting known keys.
void Reset() {
  Preferences::Close();
  Preferences::DeleteAll();
  DataCache::ResetForTests();
}

// Runs `cache` and `bare` (each given the key and the batch number, so that every write changes
// the value: the store skips unchanged values) over every key in turn, alternating which goes
// first, and reports per-write medians and their ratio. The manual time is the cache's.
template <class Cache, class Bare>
void Compare(benchmark::State& state, Cache cache, Bare bare) {
  Reset();
  // Each side has keys of its own, so neither finds the other's value already stored.
  const auto cacheKeys = Keys("cache_"), bareKeys = Keys("bare_");
  for (int i = 0; i < kKeys; ++i) cache(cacheKeys[i], 0), bare(bareKeys[i], 0);
  std::vector<double> cacheSamples, bareSamples;
  bool cacheFirst = true;
  int batch = 0;
  for (auto _ : state) {
    auto run = [&](auto& write, const std::vector<std::string>& keys, std::vector<double>& samples) {
      const auto start = Clock::now();
      for (int b = 0; b < kBatchesPerSample; ++b) {
        ++batch;
        for (const auto& key : keys) write(key, batch);
      }
      samples.push_back(Seconds(Clock::now() - start) / (kKeys * kBatchesPerSample));
    };
    if (cacheFirst) {
      run(cache, cacheKeys, cacheSamples);
      run(bare, bareKeys, bareSamples);
    } else {
      run(bare, bareKeys, bareSamples);
      run(cache, cacheKeys, cacheSamples);
    }
    cacheFirst = !cacheFirst;
    state.SetIterationTime(cacheSamples.back() * kKeys * kBatchesPerSample);
  }
  const double cacheNs = Median(cacheSamples) * 1e9, bareNs = Median(bareSamples) * 1e9;
  state.counters["cache_ns"] = cacheNs;
  state.counters["bare_ns"] = bareNs;
  state.counters["ratio"] = cacheNs / bareNs;
  state.SetItemsProcessed(state.iterations() * kKeys * kBatchesPerSample);
  Reset();
}

void BM_TypedSetIntAgainstBareSetInt(benchmark::State& state) {
  Compare(
      state, [](const std::string& key, int batch) { DataCache::SetInt(key, batch); },
      [](const std::string& key, int batch) { Preferences::SetInt(key, batch); });
}
BENCHMARK(BM_TypedSetIntAgainstBareSetInt)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TypedSetStringAgainstBareSetString(benchmark::State& state) {
  const std::string texts[2] = {std::string(100, 'a'), std::string(100, 'b')};
  Compare(
      state, [&](const std::string& key, int batch) { DataCache::SetString(key, texts[batch & 1]); },
      [&](const std::string& key, int batch) { Preferences::SetString(key, texts[batch & 1]); });
}
BENCHMARK(BM_TypedSetStringAgainstBareSetString)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The object's baseline is the bare string write plus the JSON text of the object, which the
// cache must make in any case.
void BM_TypedSetObjectAgainstBareSetStringOfItsJson(benchmark::State& state) {
  Profile profile{"Ada", 12, 41.5, {1, 4, 9, 16}};
  Compare(
      state,
      [&](const std::string& key, int batch) {
        profile.level = batch;
        DataCache::SetObject(key, profile);
      },
      [&](const std::string& key, int batch) {
        profile.level = batch;
        Preferences::SetString(key, "{\"value\":" + Platform::Serializer::ToJson(profile) + "}");
      });
}
BENCHMARK(BM_TypedSetObjectAgainstBareSetStringOfItsJson)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
