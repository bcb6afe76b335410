// Preferences store: bulk writes and one Save against raw SQLite UPSERTs in one transaction, one
// frame's group commit, and single writes (first writes of a key since the last commit, and
// rewrites of keys already pending) and reads on the calling thread. Every benchmark checks what
// it timed: a write or a commit that failed (a failing disk would read as a fast commit) stops it
// with an error, and the values are read back.
//
//   build/release/bench/bench_PreferencesBench --benchmark_filter=Preferences
#include "platform/Preferences.h"

#include "platform/Log.h"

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

// The store's open and close lines would drown the table.
const auto kQuietLog = Platform::Log::AddSink([](Platform::LogLevel, std::string_view) {});

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Stops the benchmark with an error when a timed operation did not do its work.
#define CHECK_OR_STOP(state, condition, message) \
  if (!(condition)) {                             \
    (state).SkipWithError(message);               \
    break;                                        \
  }

bool OpenStore(benchmark::State& state, const fs::path& file) {
  if (Preferences::Open(file)) return true;
  state.SkipWithError("the store did not open");
  return false;
}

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
  // Each returns whether SQLite did it; a failure sticks in Ok() until the next Begin.
  void Begin() { _ok = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }
  void Commit() { _ok = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && _ok; }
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
  bool Ok() const { return _ok; }

 private:
  void Step() {
    _ok = sqlite3_step(_upsert) == SQLITE_DONE && _ok;
    sqlite3_reset(_upsert);
  }
  bool _ok = false;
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

// The rows of a round: count ints that hold the round and count 100-byte texts that change
// every round.
class Rows {
 public:
  explicit Rows(int count)
      : _count(count), _intKeys(Keys("int_", count)), _textKeys(Keys("text_", count)),
        _texts{Texts(count, 'a'), Texts(count, 'b')} {}

  // Writes the round's rows through write(key, value), an int then a text row after row; true
  // when every write said so.
  template <class Writer>
  bool Write(int round, Writer write) const {
    bool written = true;
    for (int i = 0; i < _count; ++i) {
      written &= write(_intKeys[i], round);
      written &= write(_textKeys[i], Text(i, round));
    }
    return written;
  }
  const std::string& IntKey(int i) const { return _intKeys[i]; }
  const std::string& TextKey(int i) const { return _textKeys[i]; }
  const std::string& Text(int i, int round) const { return _texts[round % 2][i]; }

 private:
  int _count;
  std::vector<std::string> _intKeys, _textKeys;
  std::vector<std::string> _texts[2];
};

// Writes through the store, and through the raw baseline (whose failures RawStore::Ok tells).
bool StoreWrite(const std::string& key, int value) { return Preferences::SetInt(key, value); }
bool StoreWrite(const std::string& key, const std::string& value) { return Preferences::SetString(key, value); }
constexpr auto kStoreWrite = [](const std::string& key, const auto& value) { return StoreWrite(key, value); };
auto RawWrite(RawStore& raw) {
  return [&raw](const std::string& key, const auto& value) {
    raw.Upsert(key, value);
    return true;
  };
}

// (1) 10,000 ints and 10,000 100-byte strings, then one Save, against the same rows written as
// raw UPSERTs in one transaction. Manual time is the store's; ratio = store / raw (medians).
void BM_PreferencesBulkWriteThenSave(benchmark::State& state) {
  constexpr int kRows = 10000;
  TempDir dir("bulk");
  if (!OpenStore(state, dir.File("store.db"))) return;
  RawStore raw(dir.File("raw.db"));
  const Rows rows(kRows);

  std::vector<double> store, writes, save, baseline;
  int round = 0;
  for (auto _ : state) {
    ++round;
    auto start = Clock::now();
    const bool written = rows.Write(round, kStoreWrite);
    auto writesDone = Clock::now();
    const bool committed = Preferences::Save();
    auto saved = Clock::now();

    raw.Begin();
    rows.Write(round, RawWrite(raw));
    raw.Commit();
    auto rawDone = Clock::now();
    CHECK_OR_STOP(state, written && committed, "a write or the Save failed");
    CHECK_OR_STOP(state, raw.Ok(), "the raw SQLite writes failed");
    CHECK_OR_STOP(state,
                  Preferences::GetInt(rows.IntKey(round % kRows)) == round &&
                      Preferences::GetString(rows.TextKey(round % kRows)) == rows.Text(round % kRows, round),
                  "a value does not read back");

    store.push_back(Seconds(saved - start));
    writes.push_back(Seconds(writesDone - start));
    save.push_back(Seconds(saved - writesDone));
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

constexpr int kFrameRows = 5;

// The median and the tail of a frame's samples (with p999 when asked), in microseconds.
void ReportLatency(benchmark::State& state, const std::vector<double>& samples, bool withP999) {
  state.counters["p50_us"] = Percentile(samples, 0.5) * 1e6;
  state.counters["p99_us"] = Percentile(samples, 0.99) * 1e6;
  if (withP999) state.counters["p999_us"] = Percentile(samples, 0.999) * 1e6;
}

// (2a) One frame: 5 int and 5 string writes, then CommitFrame. Manual time is the caller's cost
// (the writes and the hand-over); the writer's commit is awaited outside the timing, as a frame
// of the game would leave it 16 ms.
void BM_PreferencesFrameCommitOnCaller(benchmark::State& state) {
  TempDir dir("frame");
  if (!OpenStore(state, dir.File("store.db"))) return;
  const Rows rows(kFrameRows);
  std::vector<double> samples;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    auto start = Clock::now();
    const bool written = rows.Write(frame, kStoreWrite);
    Preferences::CommitFrame();
    auto end = Clock::now();
    samples.push_back(Seconds(end - start));
    state.SetIterationTime(samples.back());
    CHECK_OR_STOP(state, written && Preferences::WaitForPendingCommits(), "a write or the commit failed");
  }
  ReportLatency(state, samples, false);
}
BENCHMARK(BM_PreferencesFrameCommitOnCaller)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (2b) The commit itself: the same frame, then Save(), which waits for the writer thread's
// transaction (so this includes two thread hand-overs).
void BM_PreferencesFrameCommitThroughSave(benchmark::State& state) {
  TempDir dir("save");
  if (!OpenStore(state, dir.File("store.db"))) return;
  const Rows rows(kFrameRows);
  std::vector<double> samples;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    const bool written = rows.Write(frame, kStoreWrite);
    auto start = Clock::now();
    const bool committed = Preferences::Save();
    samples.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(samples.back());
    CHECK_OR_STOP(state, written && committed, "a write or the Save failed");
  }
  ReportLatency(state, samples, true);
}
BENCHMARK(BM_PreferencesFrameCommitThroughSave)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (2c) What the frame's commit would cost the caller done synchronously: the same 10 rows as raw
// UPSERTs in one transaction. Its tail (WAL checkpoints) is why commits run on a writer thread.
void BM_PreferencesFrameCommitRawSqlite(benchmark::State& state) {
  TempDir dir("raw");
  RawStore raw(dir.File("raw.db"));
  const Rows rows(kFrameRows);
  std::vector<double> samples;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    auto start = Clock::now();
    raw.Begin();
    rows.Write(frame, RawWrite(raw));
    raw.Commit();
    samples.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(samples.back());
    CHECK_OR_STOP(state, raw.Ok(), "the raw SQLite commit failed");
  }
  ReportLatency(state, samples, true);
}
BENCHMARK(BM_PreferencesFrameCommitRawSqlite)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (3) Single writes and reads on the calling thread, with a file open and its writer idle, over
// 64 keys, timed per batch of 64 (ns = median per operation). Each write changes the value (an
// unchanged value is skipped). "First" writes are the first of each key since the last commit (the
// key joins the frame's batch), "rewrite" ones hit keys already in it; between batches the frame
// is committed outside the timing, and the commit and the values read back are checked.
constexpr int kKeys = 64;

void ReportPerOperation(benchmark::State& state, const std::vector<double>& batches) {
  state.counters["ns"] = Percentile(batches, 0.5) * 1e9 / kKeys;
  state.counters["p99_ns"] = Percentile(batches, 0.99) * 1e9 / kKeys;
  state.SetItemsProcessed(state.iterations() * kKeys);
}

// set(i, round) writes key i with a value of the round and returns the setter's result;
// check(i, round) reads it back.
template <class Set, class Check>
void SingleWrites(benchmark::State& state, const char* name, bool rewrite, Set set, Check check) {
  TempDir dir(name);
  if (!OpenStore(state, dir.File("store.db"))) return;
  std::vector<double> batches;
  int round = 0;
  for (auto _ : state) {
    round += 2;
    bool written = true;
    if (rewrite)
      for (int i = 0; i < kKeys; ++i) written &= set(i, round - 1);
    const auto start = Clock::now();
    for (int i = 0; i < kKeys; ++i) written &= set(i, round);
    batches.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(batches.back());
    Preferences::CommitFrame();
    CHECK_OR_STOP(state, written && Preferences::WaitForPendingCommits(), "a write or its commit failed");
    bool same = true;
    for (int i = 0; i < kKeys; ++i) same &= check(i, round);
    CHECK_OR_STOP(state, same, "a value does not read back");
  }
  ReportPerOperation(state, batches);
}

const std::vector<std::string>& IntKeys() {
  static const auto keys = Keys("int_", kKeys);
  return keys;
}
const std::vector<std::string>& TextKeys() {
  static const auto keys = Keys("text_", kKeys);
  return keys;
}
// Texts of three rounds in turn, so that consecutive rounds always change every value.
const std::string& TextOf(int i, int round) {
  static const std::vector<std::string> texts[3] = {Texts(kKeys, 'a'), Texts(kKeys, 'b'), Texts(kKeys, 'c')};
  return texts[round % 3][i];
}

void SetInt(benchmark::State& state, const char* name, bool rewrite) {
  SingleWrites(
      state, name, rewrite, [](int i, int round) { return Preferences::SetInt(IntKeys()[i], round); },
      [](int i, int round) { return Preferences::GetInt(IntKeys()[i], -1) == round; });
}
void SetString(benchmark::State& state, const char* name, bool rewrite) {
  SingleWrites(
      state, name, rewrite,
      [](int i, int round) { return Preferences::SetString(TextKeys()[i], TextOf(i, round)); },
      [](int i, int round) { return Preferences::GetString(TextKeys()[i]) == TextOf(i, round); });
}

void BM_PreferencesSetIntFirstWrite(benchmark::State& state) { SetInt(state, "setint-first", false); }
void BM_PreferencesSetIntRewrite(benchmark::State& state) { SetInt(state, "setint-rewrite", true); }
void BM_PreferencesSetString100FirstWrite(benchmark::State& state) { SetString(state, "setstring-first", false); }
void BM_PreferencesSetString100Rewrite(benchmark::State& state) { SetString(state, "setstring-rewrite", true); }
BENCHMARK(BM_PreferencesSetIntFirstWrite)->UseManualTime();
BENCHMARK(BM_PreferencesSetIntRewrite)->UseManualTime();
BENCHMARK(BM_PreferencesSetString100FirstWrite)->UseManualTime();
BENCHMARK(BM_PreferencesSetString100Rewrite)->UseManualTime();

// Reads of committed values; the values read are checked after each batch (outside the timing)
// through what the batch summed up.
void BM_PreferencesGetInt(benchmark::State& state) {
  TempDir dir("getint");
  if (!OpenStore(state, dir.File("store.db"))) return;
  long long expected = 0;
  for (int i = 0; i < kKeys; ++i) {
    Preferences::SetInt(IntKeys()[i], i * 3);
    expected += i * 3;
  }
  if (!Preferences::Save()) return state.SkipWithError("the Save failed");
  std::vector<double> batches;
  for (auto _ : state) {
    long long sum = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kKeys; ++i) sum += Preferences::GetInt(IntKeys()[i], -1000000);
    batches.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(batches.back());
    CHECK_OR_STOP(state, sum == expected, "a value does not read back");
  }
  ReportPerOperation(state, batches);
}
BENCHMARK(BM_PreferencesGetInt)->UseManualTime();

void BM_PreferencesGetString100(benchmark::State& state) {
  TempDir dir("getstring");
  if (!OpenStore(state, dir.File("store.db"))) return;
  for (int i = 0; i < kKeys; ++i) Preferences::SetString(TextKeys()[i], TextOf(i, 0));
  if (!Preferences::Save()) return state.SkipWithError("the Save failed");
  // The texts differ in their digits ("value <i> ..."): a sum over the first one and the last
  // byte tells a wrong or missing text.
  const auto mark = [](const std::string& text) { return text.size() * 256 + text[6] + text.back(); };
  std::size_t expected = 0;
  for (int i = 0; i < kKeys; ++i) expected += mark(TextOf(i, 0));
  std::vector<double> batches;
  for (auto _ : state) {
    std::size_t sum = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kKeys; ++i) sum += mark(Preferences::GetString(TextKeys()[i]));
    batches.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(batches.back());
    CHECK_OR_STOP(state, sum == expected, "a value does not read back");
  }
  ReportPerOperation(state, batches);
}
BENCHMARK(BM_PreferencesGetString100)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
