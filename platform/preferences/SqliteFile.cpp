/*
 * Wraps one SQLite connection for running statements and reading results back as text. Open either
 * hands over an object owning a usable connection or returns null, so Execute and Query use the
 * handle unchecked until the destructor closes it. Failures come back through the error string,
 * built from SQLite's message and result code.
 */
#include "platform/preferences/SqliteFile.h"

#include <fmt/format.h>
#include <sqlite3.h>

namespace Platform {

namespace {

// Without a handle there is no connection message to read, so the text comes from the result code
// alone.
std::string Describe(sqlite3* db, int rc) {
  return fmt::format("{} (SQLite code {})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
}

}  // namespace

std::unique_ptr<SqliteFile> SqliteFile::Open(const std::filesystem::path& path, bool create,
                                             std::string& error) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    error = fmt::format("cannot open {}: {}", path.string(), Describe(db, rc));
    // A failed open can still leave a handle that must be closed, but only after its message has
    // been read.
    sqlite3_close(db);
    return nullptr;
  }
  return std::unique_ptr<SqliteFile>(new SqliteFile(db));
}

SqliteFile::~SqliteFile() { sqlite3_close(_db); }

bool SqliteFile::Execute(const std::string& sql, std::string& error) {
  const int rc = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  error = Describe(_db, rc);
  return false;
}

std::optional<std::vector<SqliteFile::Row>> SqliteFile::Query(const std::string& sql,
                                                               std::string& error) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  if (rc != SQLITE_OK) {
    error = Describe(_db, rc);
    return std::nullopt;
  }
  std::vector<Row> rows;
  const int columns = sqlite3_column_count(statement);
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    Row& row = rows.emplace_back();
    for (int i = 0; i < columns; ++i) {
      // Fetch the text before its byte count: this call may convert the value, and the count then
      // refers to the converted text.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
      if (text)
        row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
      else
        row.emplace_back(std::nullopt);
    }
  }
  sqlite3_finalize(statement);
  // The loop also ends on an error; rows read before it are dropped, so a partial result never
  // looks complete.
  if (rc == SQLITE_DONE) return rows;
  error = Describe(_db, rc);
  return std::nullopt;
}

}  // namespace Platform
