// Preferences store: bulk writes and one Save against the same rows committed straight through the
// store's SQLite file layer in one transaction, one frame's group commit, and single writes and
// reads on the calling thread.
//
//   build/release/bench/bench_PreferencesBench --benchmark_filter=Preferences
#include "platform/Preferences.h"
#include "platform/preferences/PreferencesFile.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Platform::Preferences;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, static_cast<std::size_t>(p * samples.size()))];
}

// A folder of its own under the system's temporary folder, removed when done.
class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : _path(fs::temp_directory_path() /
              ("preferences-bench-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(_path);
    fs::create_directories(_path);
  }
  ~TempDir() {
    Preferences::Close();
    fs::remove_all(_path);
  }
  fs::path File(const std::string& name) const { return _path / name; }

 private:
  fs::path _path;
};

// The store's file layer driven directly on the calling thread: the same file set-up and UPSERT
// statement in one transaction per Commit, without the store's map, writer thread or hand-overs.
// The rows are gathered by Upsert and written by Commit, so only Commit needs timing.
class RawStore {
 public:
  explicit RawStore(const fs::path& file) {
    std::vector<Platform::PreferenceRow> loaded;
    _file = Platform::PreferencesFile::Open(file, loaded);
    if (!_file) std::abort();
  }
  void Begin() { _batch.rows.clear(); }
  void Upsert(const std::string& key, int value) { _batch.rows.push_back({key, value}); }
  void Upsert(const std::string& key, const std::string& value) {
    _batch.rows.push_back({key, value});
  }
  void Commit() {
    std::string error;
    if (!_file->Commit({&_batch, 1}, error)) std::abort();
  }

 private:
  std::unique_ptr<Platform::PreferencesFile> _file;
  Platform::PreferenceBatch _batch;
};

std::vector<std::string> Keys(const std::string& prefix, int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back(prefix + std::to_string(i));
  return keys;
}

// Two sets of 100-byte strings, so that every round changes every value.
std::vector<std::string> Texts(int count, char fill) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text = "value " + std::to_string(i) + " ";
    text.resize(100, fill);
    texts.push_back(std::move(text));
  }
  return texts;
}

// (1) 10,000 ints and 10,000 100-byte strings, then one Save, against the same rows written as
// raw UPSERTs in one transaction. Manual time is the store's; ratio = store / raw (medians).
void BM_PreferencesBulkWriteThenSave(benchmark::State& state) {
  constexpr int kRows = 10000;
  TempDir dir("bulk");
  Preferences::Open(dir.File("store.db"));
  RawStore raw(dir.File("raw.db"));
  const auto intKeys = Keys("int_", kRows);
  const auto textKeys = Keys("text_", kRows);
  const std::vector<std::string> texts[2] = {Texts(kRows, 'a'), Texts(kRows, 'b')};

  std::vector<double> store, writes, save, baseline;
  int round = 0;
  for (auto _ : state) {
    ++round;
    const auto& values = texts[round % 2];
    raw.Begin();
    for (int i = 0; i < kRows; ++i) {
      raw.Upsert(intKeys[i], round);
      raw.Upsert(textKeys[i], values[i]);
    }

    auto start = Clock::now();
    for (int i = 0; i < kRows; ++i) {
      Preferences::SetInt(intKeys[i], round);
      Preferences::SetString(textKeys[i], values[i]);
    }
    auto written = Clock::now();
    Preferences::Save();
    auto saved = Clock::now();
    raw.Commit();
    auto rawDone = Clock::now();

    store.push_back(Seconds(saved - start));
    writes.push_back(Seconds(written - start));
    save.push_back(Seconds(saved - written));
    baseline.push_back(Seconds(rawDone - saved));
    state.SetIterationTime(store.back());
  }
  const double storeMedian = Percentile(store, 0.5);
  const double rawMedian = Percentile(baseline, 0.5);
  state.counters["store_ms"] = storeMedian * 1e3;
  state.counters["writes_ms"] = Percentile(writes, 0.5) * 1e3;
  state.counters["save_ms"] = Percentile(save, 0.5) * 1e3;
  state.counters["sqlite_ms"] = rawMedian * 1e3;
  state.counters["ns_per_row"] = storeMedian * 1e9 / (2 * kRows);
  state.counters["ratio"] = storeMedian / rawMedian;
}
BENCHMARK(BM_PreferencesBulkWriteThenSave)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// (2a) One frame: 5 int and 5 string writes, then CommitFrame. Manual time is the caller's cost
// (the writes and the hand-over); the writer's commit is awaited outside the timing, as a frame
// of the game would leave it 16 ms.
void BM_PreferencesFrameCommitOnCaller(benchmark::State& state) {
  TempDir dir("frame");
  Preferences::Open(dir.File("store.db"));
  const auto intKeys = Keys("int_", 5);
  const auto textKeys = Keys("text_", 5);
  const std::vector<std::string> texts[2] = {Texts(5, 'a'), Texts(5, 'b')};
  std::vector<double> samples;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    auto start = Clock::now();
    for (int i = 0; i < 5; ++i) {
      Preferences::SetInt(intKeys[i], frame);
      Preferences::SetString(textKeys[i], texts[frame % 2][i]);
    }
    Preferences::CommitFrame();
    auto end = Clock::now();
    samples.push_back(Seconds(end - start));
    state.SetIterationTime(samples.back());
    Preferences::WaitForPendingCommits();
  }
  state.counters["p50_us"] = Percentile(samples, 0.5) * 1e6;
  state.counters["p99_us"] = Percentile(samples, 0.99) * 1e6;
}
BENCHMARK(BM_PreferencesFrameCommitOnCaller)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (2b) The commit itself: the same frame, then Save(), which waits for the writer thread's
// transaction (so this includes two thread hand-overs).
void BM_PreferencesFrameCommitThroughSave(benchmark::State& state) {
  TempDir dir("save");
  Preferences::Open(dir.File("store.db"));
  const auto intKeys = Keys("int_", 5);
  const auto textKeys = Keys("text_", 5);
  const std::vector<std::string> texts[2] = {Texts(5, 'a'), Texts(5, 'b')};
  std::vector<double> samples;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < 5; ++i) {
      Preferences::SetInt(intKeys[i], frame);
      Preferences::SetString(textKeys[i], texts[frame % 2][i]);
    }
    auto start = Clock::now();
    Preferences::Save();
    samples.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(samples.back());
  }
  state.counters["p50_us"] = Percentile(samples, 0.5) * 1e6;
  state.counters["p99_us"] = Percentile(samples, 0.99) * 1e6;
  state.counters["p999_us"] = Percentile(samples, 0.999) * 1e6;
}
BENCHMARK(BM_PreferencesFrameCommitThroughSave)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (2c) What the frame's commit would cost the caller done synchronously: the same 10 rows as
// UPSERTs in one transaction on the calling thread. Its tail (WAL checkpoints) is why commits run on a writer thread.
void BM_PreferencesFrameCommitRawSqlite(benchmark::State& state) {
  TempDir dir("raw");
  RawStore raw(dir.File("raw.db"));
  const auto intKeys = Keys("int_", 5);
  const auto textKeys = Keys("text_", 5);
  const std::vector<std::string> texts[2] = {Texts(5, 'a'), Texts(5, 'b')};
  std::vector<double> samples;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    raw.Begin();
    for (int i = 0; i < 5; ++i) {
      raw.Upsert(intKeys[i], frame);
      raw.Upsert(textKeys[i], texts[frame % 2][i]);
    }
    auto start = Clock::now();
    raw.Commit();
    samples.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(samples.back());
  }
  state.counters["p50_us"] = Percentile(samples, 0.5) * 1e6;
  state.counters["p99_us"] = Percentile(samples, 0.99) * 1e6;
  state.counters["p999_us"] = Percentile(samples, 0.999) * 1e6;
}
BENCHMARK(BM_PreferencesFrameCommitRawSqlite)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (3) Single writes and reads on the calling thread, with a file open and its writer idle. Each
// write changes the value (an unchanged value is skipped), cycling over 64 keys.
constexpr int kKeys = 64;

void BM_PreferencesSetInt(benchmark::State& state) {
  TempDir dir("setint");
  Preferences::Open(dir.File("store.db"));
  const auto keys = Keys("int_", kKeys);
  int i = 0;
  for (auto _ : state) {
    Preferences::SetInt(keys[i % kKeys], i);
    ++i;
  }
}
BENCHMARK(BM_PreferencesSetInt);

void BM_PreferencesSetString100(benchmark::State& state) {
  TempDir dir("setstring");
  Preferences::Open(dir.File("store.db"));
  const auto keys = Keys("text_", kKeys);
  const std::vector<std::string> texts[2] = {Texts(kKeys, 'a'), Texts(kKeys, 'b')};
  int i = 0;
  for (auto _ : state) {
    Preferences::SetString(keys[i % kKeys], texts[(i / kKeys) % 2][i % kKeys]);
    ++i;
  }
}
BENCHMARK(BM_PreferencesSetString100);

void BM_PreferencesGetInt(benchmark::State& state) {
  TempDir dir("getint");
  Preferences::Open(dir.File("store.db"));
  const auto keys = Keys("int_", kKeys);
  for (int i = 0; i < kKeys; ++i) Preferences::SetInt(keys[i], i);
  Preferences::Save();
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Preferences::GetInt(keys[i++ % kKeys]));
}
BENCHMARK(BM_PreferencesGetInt);

void BM_PreferencesGetString100(benchmark::State& state) {
  TempDir dir("getstring");
  Preferences::Open(dir.File("store.db"));
  const auto keys = Keys("text_", kKeys);
  const auto texts = Texts(kKeys, 'a');
  for (int i = 0; i < kKeys; ++i) Preferences::SetString(keys[i], texts[i]);
  Preferences::Save();
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Preferences::GetString(keys[i++ % kKeys]));
}
BENCHMARK(BM_PreferencesGetString100);

}  // namespace

BENCHMARK_MAIN();
