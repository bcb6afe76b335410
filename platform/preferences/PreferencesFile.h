// PreferencesFile: the SQLite file behind the preferences store. Opens and checks the file (moving
// an unsound one aside), loads its entries and commits batches of changes in one transaction each.
// Used by one thread at a time: the caller of Open, then the preferences writer thread.
//
//   std::vector<PreferenceRow> loaded;
//   auto file = PreferencesFile::Open(path, loaded);  // null when no store could be opened
//   std::string error;  bool ok = file->Commit({&batch, 1}, error);
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {

// A stored value; std::monostate marks a deleted key.
using PreferenceValue = std::variant<std::monostate, int, float, std::string>;

struct PreferenceRow {
  std::string key;
  PreferenceValue value;
};

// The changes of one commit: when deleteAll is set every stored key is deleted first.
struct PreferenceBatch {
  bool deleteAll = false;
  std::vector<PreferenceRow> rows;

  bool Empty() const { return !deleteAll && rows.empty(); }
};

class PreferencesFile {
 public:
  // Opens the store at path, creating it (and its folder) when missing, and fills loaded with
  // every stored entry. A file SQLite finds corrupt or not a database is moved aside and replaced
  // by an empty one. Returns null, after logging the reason, when the file cannot be opened for
  // writing; loaded then holds what could be read of it, and the file is left as it was.
  static std::unique_ptr<PreferencesFile> Open(const std::filesystem::path& path,
                                               std::vector<PreferenceRow>& loaded);
  ~PreferencesFile();
  PreferencesFile(const PreferencesFile&) = delete;
  PreferencesFile& operator=(const PreferencesFile&) = delete;

  // Applies the batches in order in one transaction. On failure the transaction is rolled back,
  // nothing of it is stored, and error describes the cause.
  bool Commit(std::span<const PreferenceBatch> batches, std::string& error);

  const std::filesystem::path& Path() const { return _path; }

 private:
  PreferencesFile(std::filesystem::path path, sqlite3* db);
  bool Prepare(std::string& error);
  bool Apply(const PreferenceBatch& batch, std::string& error);
  bool Step(sqlite3_stmt* statement, std::string& error);

  std::filesystem::path _path;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _begin = nullptr;
  sqlite3_stmt* _commit = nullptr;
  sqlite3_stmt* _rollback = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _deleteAll = nullptr;
};

}  // namespace Platform
