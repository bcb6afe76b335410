// DataCache: typed writes against the bare preferences writes they stand on, measured in the
// same run (batches of the two interleaved; ratio = median of DataCache / median of the bare
// store; first writes of a key since the last commit and rewrites of keys already pending, every
// value read back), and the record layer's reads (from memory, and the first read of a run from the store)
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

// A store file in the temporary folder, opened for the benchmark and removed after it.
class StoreFile {
 public:
  StoreFile() : _path(std::filesystem::temp_directory_path() / ("datacache-bench-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(_path);
    Reset();
    _open = Preferences::Open(_path / "preferences.db");
  }
  ~StoreFile() {
    Reset();
    std::filesystem::remove_all(_path);
  }
  bool IsOpen() const { return _open; }

 private:
  std::filesystem::path _path;
  bool _open = false;
};

// One side of a comparison: write(key, n) stores the n-th value under the key and returns
// whether it was taken; check(key, n) reads it back.
template <class Write, class Check>
struct Side {
  Write write;
  Check check;
};
template <class Write, class Check>
Side<Write, Check> MakeSide(Write write, Check check) {
  return {write, check};
}

// Times a batch of writes over the same keys for both sides in turn, alternating which goes
// first, on a store with a file open. The same keys, because the cost of a write depends on the
// key (two sets of 64 keys differing only in their prefix differ by up to 40% in the store's
// hash map), which would otherwise read as a difference between the sides. Each batch starts
// right after a commit (outside the timing, and checked), so both run in the same conditions.
// First writes (rewrite false): every write puts its key into the frame's batch, as the first
// write of a key in a frame does. Rewrites: every key was written once since the commit, before
// the timed batch. Each batch's values are read back after it. Reports per-write medians and
// their ratio; the manual time is the cache's.
template <class Cache, class Bare>
void Compare(benchmark::State& state, bool rewrite, Cache cache, Bare bare) {
  StoreFile store;
  if (!store.IsOpen()) return state.SkipWithError("the store did not open");
  const auto keys = Keys("key_");
  std::vector<double> cacheSamples, bareSamples;
  bool cacheFirst = true;
  int value = 0;  // every batch writes values of its own, so that every write changes the value
  for (auto _ : state) {
    bool ok = true;
    auto run = [&](auto& side, std::vector<double>& samples) {
      Preferences::CommitFrame();
      ok &= Preferences::WaitForPendingCommits();
      if (rewrite) {
        ++value;
        for (const auto& key : keys) ok &= side.write(key, value);
      }
      ++value;
      const auto start = Clock::now();
      for (const auto& key : keys) ok &= side.write(key, value);
      samples.push_back(Seconds(Clock::now() - start) / kKeys);
      for (const auto& key : keys) ok &= side.check(key, value);
    };
    if (cacheFirst) {
      run(cache, cacheSamples);
      run(bare, bareSamples);
    } else {
      run(bare, bareSamples);
      run(cache, cacheSamples);
    }
    cacheFirst = !cacheFirst;
    state.SetIterationTime(cacheSamples.back() * kKeys);
    if (!ok) {
      state.SkipWithError("a write or a commit failed, or a value does not read back");
      break;
    }
  }
  const double cacheNs = Median(cacheSamples) * 1e9, bareNs = Median(bareSamples) * 1e9;
  state.counters["cache_ns"] = cacheNs;
  state.counters["bare_ns"] = bareNs;
  state.counters["ratio"] = cacheNs / bareNs;
  state.SetItemsProcessed(state.iterations() * kKeys);
}

auto CacheInt() {
  return MakeSide([](const std::string& key, int n) { return DataCache::SetInt(key, n); },
                  [](const std::string& key, int n) { return DataCache::GetInt(key, -1) == n; });
}
auto BareInt() {
  return MakeSide([](const std::string& key, int n) { return Preferences::SetInt(key, n); },
                  [](const std::string& key, int n) { return Preferences::GetInt(key, -1) == n; });
}
// Three texts in turn, so that consecutive values always differ.
const std::string& TextOf(int n) {
  static const std::string texts[3] = {std::string(100, 'a'), std::string(100, 'b'), std::string(100, 'c')};
  return texts[n % 3];
}
auto CacheString() {
  return MakeSide([](const std::string& key, int n) { return DataCache::SetString(key, TextOf(n)); },
                  [](const std::string& key, int n) { return DataCache::GetString(key) == TextOf(n); });
}
auto BareString() {
  return MakeSide([](const std::string& key, int n) { return Preferences::SetString(key, TextOf(n)); },
                  [](const std::string& key, int n) { return Preferences::GetString(key) == TextOf(n); });
}

void BM_TypedSetIntAgainstBareSetInt_FirstWrite(benchmark::State& state) { Compare(state, false, CacheInt(), BareInt()); }
void BM_TypedSetIntAgainstBareSetInt_Rewrite(benchmark::State& state) { Compare(state, true, CacheInt(), BareInt()); }
void BM_TypedSetStringAgainstBareSetString_FirstWrite(benchmark::State& state) {
  Compare(state, false, CacheString(), BareString());
}
void BM_TypedSetStringAgainstBareSetString_Rewrite(benchmark::State& state) {
  Compare(state, true, CacheString(), BareString());
}
BENCHMARK(BM_TypedSetIntAgainstBareSetInt_FirstWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedSetIntAgainstBareSetInt_Rewrite)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedSetStringAgainstBareSetString_FirstWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedSetStringAgainstBareSetString_Rewrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The object's baseline is the bare string write plus the JSON text of the object, which the
// cache must make in any case.
void BM_TypedSetObjectAgainstBareSetStringOfItsJson(benchmark::State& state) {
  Profile profile{"Ada", 12, 41.5, {1, 4, 9, 16}};
  const auto profileOf = [profile](int n) {
    Profile changed = profile;
    changed.level = n;
    return changed;
  };
  Compare(
      state, false,
      MakeSide([&](const std::string& key, int n) { return DataCache::SetObject(key, profileOf(n)); },
               [&](const std::string& key, int n) {
                 const auto read = DataCache::GetObject<Profile>(key);
                 return read && read->level == n;
               }),
      MakeSide(
          [&](const std::string& key, int n) {
            return Preferences::SetString(key, "{\"value\":" + Platform::Serializer::ToJson(profileOf(n)) + "}");
          },
          [&](const std::string& key, int n) {
            return Preferences::GetString(key) == "{\"value\":" + Platform::Serializer::ToJson(profileOf(n)) + "}";
          }));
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

void SetRecordCounters(benchmark::State& state, const std::vector<double>& samples, std::size_t textBytes) {
  state.counters["p50_us"] = Median(samples) * 1e6;
  state.counters["record_bytes"] = static_cast<double>(textBytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textBytes));
}

// Reads of a record of state.range(0) bytes through GetJSONArray, each checked. fromStore: the
// record is saved and the memory cleared before each read (outside the timing).
void TimeRecordReads(benchmark::State& state, bool fromStore) {
  StoreFile store;
  const auto array = RecordOfSize(static_cast<std::size_t>(state.range(0)));
  if (!store.IsOpen() || !DataCache::CacheJSONArray("record", array) || (fromStore && !Preferences::Save()))
    return state.SkipWithError(fromStore ? "the record was not stored" : "the record was not cached");
  const std::size_t bytes = Preferences::GetString("record").size();
  std::vector<double> samples;
  for (auto _ : state) {
    if (fromStore) DataCache::ClearLists();
    const auto start = Clock::now();
    const Platform::JsonNode read = DataCache::GetJSONArray("record");
    samples.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(samples.back());
    if (read.Count() != array.Count()) {
      state.SkipWithError("the record does not read back");
      break;
    }
  }
  SetRecordCounters(state, samples, bytes);
}

// A read served from memory: the record's array copied deep.
void BM_GetJSONArrayFromMemory(benchmark::State& state) { TimeRecordReads(state, false); }
BENCHMARK(BM_GetJSONArrayFromMemory)->Arg(1 << 10)->Arg(100 << 10)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The first read of a run: the stored text read and parsed into a record (then kept in memory;
// the memory is cleared outside the timing).
void BM_GetJSONArrayFirstReadFromStore(benchmark::State& state) { TimeRecordReads(state, true); }
BENCHMARK(BM_GetJSONArrayFirstReadFromStore)->Arg(1 << 10)->Arg(100 << 10)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A write on the main thread: the record made, its compact text and the store's write. The
// frame's commit (which takes the record with the frame's other writes) runs outside the timing
// and is checked, as is the stored text.
void BM_CacheJSONArrayOnTheMainThread(benchmark::State& state) {
  StoreFile store;
  const auto array = RecordOfSize(static_cast<std::size_t>(state.range(0)));
  if (!store.IsOpen() || !DataCache::CacheJSONArray("record", array))
    return state.SkipWithError("the record was not cached");
  const std::size_t bytes = Preferences::GetString("record").size();
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool cached = DataCache::CacheJSONArray("record", array);
    samples.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(samples.back());
    Preferences::CommitFrame();
    if (!cached || !Preferences::WaitForPendingCommits() || Preferences::GetString("record").size() != bytes) {
      state.SkipWithError("the record was not stored");
      break;
    }
  }
  SetRecordCounters(state, samples, bytes);
}
BENCHMARK(BM_CacheJSONArrayOnTheMainThread)->Arg(1 << 10)->Arg(100 << 10)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
