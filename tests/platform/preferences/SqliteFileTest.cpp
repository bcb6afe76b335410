/*
 * Exercises SqliteFile on real database files in a scratch directory named after the process id,
 * which the fixture recreates before a test and deletes after it. One test writes rows and reads
 * them back; the other makes opening, executing and querying fail and checks the error text.
 */
#include "platform/preferences/SqliteFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::SqliteFile;

class SqliteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("PARVENZA_TEST_TMP");
    _dir = (root ? fs::path(root) : fs::temp_directory_path()) /
           ("sqlite-file-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, so missing.db cannot exist
    // beforehand.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  fs::path _dir;
};

TEST_F(SqliteFileTest, RowsReadBackAsTextWithNullKeptApart) {
  std::string error;
  auto file = SqliteFile::Open(_dir / "a.db", true, error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(file->Execute("CREATE TABLE t (a, b); INSERT INTO t VALUES (1, 'x'), (2.5, NULL), ('', 'y')",
                            error))
      << error;
  auto rows = file->Query("SELECT a, b FROM t ORDER BY rowid", error);
  ASSERT_TRUE(rows) << error;
  // Numbers come back as text, and the empty string in the third row stays distinct from the NULL
  // in the second.
  const std::vector<SqliteFile::Row> expected = {
      {"1", "x"}, {"2.5", std::nullopt}, {"", "y"}};
  EXPECT_EQ(*rows, expected);
}

TEST_F(SqliteFileTest, FailuresGiveNothingAndSayWhy) {
  std::string error;
  EXPECT_FALSE(SqliteFile::Open(_dir / "missing.db", false, error));
  EXPECT_NE(error.find("missing.db"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(_dir / "missing.db"));

  auto file = SqliteFile::Open(_dir / "b.db", true, error);
  ASSERT_TRUE(file) << error;
  // Cleared so that text from an earlier step cannot satisfy the next search.
  error.clear();
  EXPECT_FALSE(file->Execute("CREATE TABLE t (", error));
  EXPECT_NE(error.find("SQLite code 1"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(file->Query("SELECT * FROM nowhere", error));
  EXPECT_NE(error.find("no such table"), std::string::npos) << error;
}

}  // namespace
