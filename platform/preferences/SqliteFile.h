// SqliteFile: a plain SQLite connection to a file, beside the preferences store's own, for tools
// and tests that look at the stored file itself (its rows and their storage types, its integrity,
// how many commits other connections made) without taking SQLite's API outside the platform.
//
//   std::string error;
//   auto file = Platform::SqliteFile::Open(path, false, error);  // null, with error, on failure
//   auto rows = file->Query("SELECT key, typeof(value) FROM preferences", error);
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace Platform {

class SqliteFile {
 public:
  // One row of a result: each column as its text, nullopt for NULL.
  using Row = std::vector<std::optional<std::string>>;

  // Opens path read-write; when create is set a missing file is made, otherwise it is an error.
  static std::unique_ptr<SqliteFile> Open(const std::filesystem::path& path, bool create,
                                          std::string& error);
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Runs the statements in sql. False, with error, when one fails.
  bool Execute(const std::string& sql, std::string& error);
  // Runs the single statement in sql and returns every row; nullopt, with error, on failure.
  std::optional<std::vector<Row>> Query(const std::string& sql, std::string& error);

 private:
  explicit SqliteFile(sqlite3* db) : _db(db) {}
  sqlite3* _db;
};

}  // namespace Platform
