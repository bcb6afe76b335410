// Preferences store: bulk writes and one Save against raw SQLite UPSERTs in one transaction, one
// frame's group commit, and single writes and reads on the calling thread.
//
//   build/release/bench/bench_PreferencesBench --benchmark_filter=Preferences
#include "platform/Preferences.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

// The same file set-up and statement as the store's, driven directly on the calling thread.
class RawStore {
 public:
  explicit RawStore(const fs::path& file) {
    sqlite3_open(file.c_str(), &_db);
    sqlite3_exec(_db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value) "
                 "WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(_db,
                       "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &_upsert, nullptr);
  }
  ~RawStore() {
    sqlite3_finalize(_upsert);
    sqlite3_close(_db);
  }
  void Begin() { sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
  void Commit() { sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr); }
  void Upsert(const std::string& key, int value) {
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(_upsert, 2, value);
    Step();
  }
  void Upsert(const std::string& key, const std::string& value) {
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(_upsert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    Step();
  }

 private:
  void Step() {
    sqlite3_step(_upsert);
    sqlite3_reset(_upsert);
  }
  sqlite3* _db = nullptr;
  sqlite3_stmt* _upsert = nullptr;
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
    auto start = Clock::now();
    for (int i = 0; i < kRows; ++i) {
      Preferences::SetInt(intKeys[i], round);
      Preferences::SetString(textKeys[i], values[i]);
    }
    auto written = Clock::now();
    Preferences::Save();
    auto saved = Clock::now();

    raw.Begin();
    for (int i = 0; i < kRows; ++i) {
      raw.Upsert(intKeys[i], round);
      raw.Upsert(textKeys[i], values[i]);
    }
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

// (2c) What the frame's commit would cost the caller done synchronously: the same 10 rows as raw
// UPSERTs in one transaction. Its tail (WAL checkpoints) is why commits run on a writer thread.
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
    auto start = Clock::now();
    raw.Begin();
    for (int i = 0; i < 5; ++i) {
      raw.Upsert(intKeys[i], frame);
      raw.Upsert(textKeys[i], texts[frame % 2][i]);
    }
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
