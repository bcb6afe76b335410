// DataCache: typed writes against the bare preferences writes they stand on, measured in the
// same run (batches of the two interleaved; ratio = median of DataCache / median of the bare
// store), and the record layer's reads (from memory, and the first read of a run from the store)
// and main-thread writes of 1 KB and 100 KB records (p50_us: median per call).
//
//   build/release/bench/bench_DataCacheBench --benchmark_filter=Typed
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

// The store's open and close lines would drown the table.
const auto kQuietLog = Platform::Log::AddSink([](Platform::LogLevel, std::string_view) {});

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

// A store in memory and a cache that has forgotten everything (its keys and its memory, through
// its own operations: the test reset is not in release builds).
void Reset() {
  DataCache::DeleteDataCache();
  DataCache::ClearLists();
  Preferences::Close();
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

// ---- Records ------------------------------------------------------------------------------------

// An array of small objects whose compact text is about `bytes` long.
Platform::JsonNode RecordOfSize(std::size_t bytes) {
  Platform::JsonNode array = Platform::JsonNode::Array();
  for (int i = 0; array.ToString().size() < bytes; ++i) {
    Platform::JsonNode item = Platform::JsonNode::Object();
    item.Add("id", i);
    item.Add("name", "item_" + std::to_string(i));
    item.Add("score", i * 3.5);
    Platform::JsonNode tags = Platform::JsonNode::Array();
    tags.Add("a");
    tags.Add("b");
    item.Add("tags", tags);
    array.Add(item);
    // Grow in steps so that a 100 KB record does not cost a quadratic build.
    if (bytes > 4096)
      for (int j = 0; j < 50; ++j) array.Add(item.Clone());
  }
  return array;
}

// A store file in the temporary folder, opened for the benchmark and removed after it.
class StoreFile {
 public:
  StoreFile() : _path(std::filesystem::temp_directory_path() / ("datacache-bench-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(_path);
    Reset();
    Preferences::Open(_path / "preferences.db");
  }
  ~StoreFile() {
    Reset();
    std::filesystem::remove_all(_path);
  }

 private:
  std::filesystem::path _path;
};

void SetRecordCounters(benchmark::State& state, const std::vector<double>& samples, std::size_t textBytes) {
  state.counters["p50_us"] = Median(samples) * 1e6;
  state.counters["record_bytes"] = static_cast<double>(textBytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textBytes));
}

// A read served from memory: the record's array copied deep.
void BM_GetJSONArrayFromMemory(benchmark::State& state) {
  StoreFile store;
  const auto array = RecordOfSize(static_cast<std::size_t>(state.range(0)));
  DataCache::CacheJSONArray("record", array);
  const std::size_t bytes = Preferences::GetString("record").size();
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(DataCache::GetJSONArray("record"));
    samples.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(samples.back());
  }
  SetRecordCounters(state, samples, bytes);
}
BENCHMARK(BM_GetJSONArrayFromMemory)->Arg(1 << 10)->Arg(100 << 10)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The first read of a run: the stored text read and parsed into a record (then kept in memory;
// the memory is cleared outside the timing).
void BM_GetJSONArrayFirstReadFromStore(benchmark::State& state) {
  StoreFile store;
  DataCache::CacheJSONArray("record", RecordOfSize(static_cast<std::size_t>(state.range(0))));
  Preferences::Save();
  const std::size_t bytes = Preferences::GetString("record").size();
  std::vector<double> samples;
  for (auto _ : state) {
    DataCache::ClearLists();
    const auto start = Clock::now();
    benchmark::DoNotOptimize(DataCache::GetJSONArray("record"));
    samples.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(samples.back());
  }
  SetRecordCounters(state, samples, bytes);
}
BENCHMARK(BM_GetJSONArrayFirstReadFromStore)->Arg(1 << 10)->Arg(100 << 10)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A write on the main thread: the record made, its compact text, the store's write and the
// hand-over of the commit to the store's writer thread (whose commit is awaited outside the
// timing, as the frame budget would leave it).
void BM_CacheJSONArrayOnTheMainThread(benchmark::State& state) {
  StoreFile store;
  const auto array = RecordOfSize(static_cast<std::size_t>(state.range(0)));
  DataCache::CacheJSONArray("record", array);
  const std::size_t bytes = Preferences::GetString("record").size();
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    DataCache::CacheJSONArray("record", array);
    samples.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(samples.back());
    Preferences::WaitForPendingCommits();
  }
  SetRecordCounters(state, samples, bytes);
}
BENCHMARK(BM_CacheJSONArrayOnTheMainThread)->Arg(1 << 10)->Arg(100 << 10)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
