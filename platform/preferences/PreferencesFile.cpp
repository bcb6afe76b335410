#include "platform/preferences/PreferencesFile.h"

#include "platform/Log.h"
#include "platform/preferences/FailingDiskVfs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

namespace Platform {
namespace fs = std::filesystem;

namespace {

// How long a statement waits for a lock held by another connection to the same file (another
// instance of the game, or a tool) before it fails with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 2000;

// The value column has no declared type, so SQLite keeps each value's own storage class (INTEGER,
// REAL, TEXT) and the type of an entry needs no column of its own. WITHOUT ROWID keeps the table
// a single b-tree keyed by the key, which a full read at open walks completely.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kCountTables =
    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'";
constexpr const char* kSelectAll = "SELECT key, value FROM preferences";
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM preferences";

// Test builds open the file through the failing-disk layer, so tests can make its errors happen;
// the release game uses SQLite's default file layer.
const char* Vfs() {
#ifdef PARVENZA_TEST_HOOKS
  return FailingDiskVfs::Name();
#else
  return nullptr;
#endif
}

enum class OpenStatus {
  Ok,
  Unsound,  // SQLite finds the file corrupt or not a database: move it aside
  Failed,   // the file may be sound but cannot be used now: leave it alone
};

// How a file is opened. Exclusive locking keeps the WAL's index in the connection's own memory
// instead of the shared-memory file, which a full disk may have no room for; it also keeps other
// connections out while the game runs, so it is only the fallback.
enum class Access { Shared, Exclusive, ReadOnly };

std::string Describe(sqlite3* db, int rc) {
  return fmt::format("{} (SQLite code {})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
}

// Only what SQLite itself reports as damage may send a file aside: a permission error, another
// owner, a busy file, a full disk or a process out of file handles say nothing about the contents.
OpenStatus Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return OpenStatus::Unsound;
    default:
      return OpenStatus::Failed;
  }
}

struct Attempt {
  OpenStatus status = OpenStatus::Ok;
  sqlite3* db = nullptr;
  std::string error;
  int rc = SQLITE_OK;
};

Attempt Fail(sqlite3* db, int rc) {
  Attempt attempt{Classify(rc), nullptr, Describe(db, rc), rc};
  sqlite3_close(db);
  return attempt;
}

Attempt FailWith(sqlite3* db, std::string error, int rc) {
  sqlite3_close(db);
  return {OpenStatus::Failed, nullptr, std::move(error), rc};
}

// Runs a statement that returns one text row (a pragma) and gives that text.
int QueryText(sqlite3* db, const char* sql, std::string& text) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    text = value ? value : "";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads one stored entry; false (with a warning) for a value this store never writes.
bool ReadRow(sqlite3_stmt* statement, const fs::path& path, PreferenceRow& row) {
  const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  row.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  switch (sqlite3_column_type(statement, 1)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 value = sqlite3_column_int64(statement, 1);
      if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        Log::Warning(fmt::format(
            "[Preferences] Ignored the entry '{}' of {}: its integer {} does not fit an int.",
            row.key, path.string(), value));
        return false;
      }
      row.value = static_cast<int>(value);
      return true;
    }
    case SQLITE_FLOAT:
      // Floats are stored widened to double, so narrowing gives back the exact value.
      row.value = static_cast<float>(sqlite3_column_double(statement, 1));
      return true;
    case SQLITE_NULL:
      // SQLite stores a NaN bound as REAL as NULL.
      row.value = std::numeric_limits<float>::quiet_NaN();
      return true;
    default: {  // TEXT, or BLOB written by another tool: the bytes as they are
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 1));
      row.value = std::string(bytes ? bytes : "",
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
      return true;
    }
  }
}

// Opens the file, checks it and reads every entry. Shared and Exclusive open it for writing
// (creating it, and its table, when missing); ReadOnly only reads what is there.
Attempt TryOpen(const fs::path& path, Access access, std::vector<PreferenceRow>& loaded) {
  loaded.clear();
  sqlite3* db = nullptr;
  const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                                : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, Vfs());
  if (rc != SQLITE_OK) return Fail(db, rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // SQLite opens a file it may not write for reading only, without an error.
  if (access != Access::ReadOnly && sqlite3_db_readonly(db, "main") == 1)
    return FailWith(db, "the file may not be written", SQLITE_READONLY);
  // Set before the first read: from then on the connection never maps the shared memory.
  if (access == Access::Exclusive &&
      (rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr)) !=
          SQLITE_OK)
    return Fail(db, rc);

  // Check the whole file before anything writes to it: reading the table alone would miss
  // damage elsewhere that a later commit could trip over.
  std::string check;
  if ((rc = QueryText(db, "PRAGMA quick_check", check)) != SQLITE_OK) return Fail(db, rc);
  if (check != "ok") {
    sqlite3_close(db);
    // The report runs over several lines; the first problems are enough for the log.
    std::replace(check.begin(), check.end(), '\n', ' ');
    if (check.size() > 200) check = check.substr(0, 200) + "...";
    return {OpenStatus::Unsound, nullptr, "integrity check: " + check, SQLITE_CORRUPT};
  }

  // An existing table must have our shape; checked before anything writes. A table of another
  // shape (another program's file, or a later version of the game) is left alone.
  std::string tables;
  if ((rc = QueryText(db, kCountTables, tables)) != SQLITE_OK) return Fail(db, rc);
  if (tables != "0") {
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db, kSelectAll, -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) return FailWith(db, "its preferences table has another shape: " +
                                                 Describe(db, rc), rc);
  }

  if (access != Access::ReadOnly) {
    std::string mode;
    if ((rc = QueryText(db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return Fail(db, rc);
    if (mode != "wal")
      return FailWith(db, "the file cannot be put in WAL mode (" + mode + ")", SQLITE_ERROR);
    // In WAL mode NORMAL syncs only at checkpoints: a commit survives a crash of the process,
    // and a power loss can lose the last commits but never corrupts the file.
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) !=
        SQLITE_OK)
      return Fail(db, rc);
    if ((rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK)
      return Fail(db, rc);
  } else if (tables == "0") {
    return {OpenStatus::Ok, db, {}, SQLITE_OK};
  }

  sqlite3_stmt* select = nullptr;
  if ((rc = sqlite3_prepare_v2(db, kSelectAll, -1, &select, nullptr)) != SQLITE_OK)
    return Fail(db, rc);
  PreferenceRow row;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW)
    if (ReadRow(select, path, row)) loaded.push_back(std::move(row));
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    loaded.clear();
    return Fail(db, rc);
  }
  return {OpenStatus::Ok, db, {}, SQLITE_OK};
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += std::string(suffix);
  return result;
}

// Renames the file to "<file>.corrupt-<UTC time>", taking its WAL along (a WAL left behind would
// be replayed into the new file). Gives the new name, or nothing with error set.
std::optional<fs::path> MoveAside(const fs::path& path, std::string& error) {
  std::string stamp = UtcStamp();
  fs::path aside = WithSuffix(path, ".corrupt-" + stamp);
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n)
    aside = WithSuffix(path, fmt::format(".corrupt-{}-{}", stamp, n));
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  fs::path wal = WithSuffix(path, "-wal");
  if (fs::exists(wal, ec)) {
    fs::rename(wal, WithSuffix(aside, "-wal"), ec);
    if (ec) fs::remove(wal, ec);
    if (ec) {
      error = "its WAL file " + wal.string() + " could not be moved: " + ec.message();
      return std::nullopt;
    }
  }
  fs::remove(WithSuffix(path, "-shm"), ec);  // derived from the WAL; SQLite rebuilds it
  return aside;
}

}  // namespace

// Whether a failed open may work with exclusive locking, that is without the WAL's shared memory:
// not for a file that may not be written, is busy or has another shape.
bool MayOpenExclusive(const Attempt& attempt) {
  switch (attempt.rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_ERROR:
      return false;
    default:
      return true;
  }
}

std::unique_ptr<PreferencesFile> PreferencesFile::Open(const fs::path& path,
                                                       std::vector<PreferenceRow>& loaded) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

  Attempt attempt = TryOpen(path, Access::Shared, loaded);
  if (attempt.status == OpenStatus::Unsound) {
    std::string moveError;
    std::optional<fs::path> aside = MoveAside(path, moveError);
    if (!aside) {
      Log::Error(fmt::format(
          "[Preferences] The preferences file {} could not be read ({}) nor moved aside ({}); "
          "preferences are kept in memory only.",
          path.string(), attempt.error, moveError));
      return nullptr;
    }
    Log::Error(fmt::format(
        "[Preferences] The preferences file {} could not be read ({}); moved it to {} and started "
        "with empty preferences.",
        path.string(), attempt.error, aside->string()));
    attempt = TryOpen(path, Access::Shared, loaded);
  }

  if (attempt.status == OpenStatus::Failed && MayOpenExclusive(attempt)) {
    Attempt exclusive = TryOpen(path, Access::Exclusive, loaded);
    if (exclusive.status == OpenStatus::Ok) {
      Log::Warning(fmt::format(
          "[Preferences] Opened the preferences file {} with exclusive locking, since it could "
          "not be opened as usual ({}); other programs cannot read it until the game ends.",
          path.string(), attempt.error));
      attempt = std::move(exclusive);
    }
  }

  if (attempt.status != OpenStatus::Ok) {
    // Nothing here may write to the file: read what can be read, so that the run does not start
    // from empty preferences, and keep every change in memory.
    Attempt reading = attempt.status == OpenStatus::Failed
                          ? TryOpen(path, Access::ReadOnly, loaded)
                          : Attempt{OpenStatus::Failed, nullptr, {}, SQLITE_ERROR};
    if (reading.status == OpenStatus::Ok) {
      sqlite3_close(reading.db);
      Log::Error(fmt::format(
          "[Preferences] Could not open the preferences file {} for writing ({}); read its {} "
          "keys, changes are kept in memory only and the file is left as it is.",
          path.string(), attempt.error, loaded.size()));
    } else {
      loaded.clear();
      const bool triedReading = attempt.status == OpenStatus::Failed;
      Log::Error(fmt::format(
          "[Preferences] Could not open the preferences file {} ({}{}); preferences are kept in "
          "memory only and the file is left as it is.",
          path.string(), attempt.error,
          triedReading && reading.error != attempt.error ? "; reading it: " + reading.error : ""));
    }
    return nullptr;
  }

  std::unique_ptr<PreferencesFile> file(new PreferencesFile(path, attempt.db));
  std::string error;
  if (!file->Prepare(error)) {
    Log::Error(fmt::format(
        "[Preferences] Could not open the preferences file {} ({}); preferences are kept in "
        "memory only and the file is left as it is.",
        path.string(), error));
    loaded.clear();
    return nullptr;
  }
  return file;
}

PreferencesFile::PreferencesFile(fs::path path, sqlite3* db) : _path(std::move(path)), _db(db) {}

PreferencesFile::~PreferencesFile() {
  for (sqlite3_stmt* statement : {_begin, _commit, _rollback, _upsert, _delete, _deleteAll})
    sqlite3_finalize(statement);
  // The last connection to close checkpoints the WAL into the file and removes it.
  sqlite3_close(_db);
}

bool PreferencesFile::Prepare(std::string& error) {
  struct Statement {
    const char* sql;
    sqlite3_stmt** out;
  };
  // IMMEDIATE takes the write lock at the start, so a busy file fails before any work is done.
  for (auto [sql, out] : {Statement{"BEGIN IMMEDIATE", &_begin}, Statement{"COMMIT", &_commit},
                          Statement{"ROLLBACK", &_rollback}, Statement{kUpsert, &_upsert},
                          Statement{kDelete, &_delete}, Statement{kDeleteAll, &_deleteAll}}) {
    int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    if (rc != SQLITE_OK) {
      error = Describe(_db, rc);
      return false;
    }
  }
  return true;
}

bool PreferencesFile::Step(sqlite3_stmt* statement, std::string& error) {
  int rc = sqlite3_step(statement);
  bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ok) error = Describe(_db, rc);
  sqlite3_reset(statement);
  // Values are bound without copies (SQLITE_STATIC); drop them so none outlives its batch.
  sqlite3_clear_bindings(statement);
  return ok;
}

bool PreferencesFile::Apply(const PreferenceBatch& batch, std::string& error) {
  if (batch.deleteAll && !Step(_deleteAll, error)) return false;
  for (const PreferenceRow& row : batch.rows) {
    const bool remove = std::holds_alternative<std::monostate>(row.value);
    sqlite3_stmt* statement = remove ? _delete : _upsert;
    sqlite3_bind_text(statement, 1, row.key.data(), static_cast<int>(row.key.size()),
                      SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&row.value)) {
      sqlite3_bind_int(statement, 2, *i);
    } else if (const float* f = std::get_if<float>(&row.value)) {
      sqlite3_bind_double(statement, 2, static_cast<double>(*f));
    } else if (const std::string* s = std::get_if<std::string>(&row.value)) {
      sqlite3_bind_text(statement, 2, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    }
    if (!Step(statement, error)) return false;
  }
  return true;
}

bool PreferencesFile::Commit(std::span<const PreferenceBatch> batches, std::string& error) {
  if (!Step(_begin, error)) return false;
  bool ok = true;
  for (const PreferenceBatch& batch : batches)
    if (!(ok = Apply(batch, error))) break;
  if (ok && Step(_commit, error)) return true;
  // A failed COMMIT may leave the transaction open (busy) or SQLite may have rolled it back
  // already (I/O error); end it either way so the next commit starts clean.
  if (!sqlite3_get_autocommit(_db)) {
    std::string ignored;
    Step(_rollback, ignored);
  }
  return false;
}

}  // namespace Platform
