/*
 * Exercises the preferences store against real SQLite files: values go in through its setters,
 * reach the file by CommitFrame, Save or Close, and are read back from memory, after a reopen, or
 * through a second connection. The store is shared by the whole process, so the fixture closes it
 * around each test and gives each test a folder of its own. Disk trouble is simulated by a fault
 * set in FailingDiskVfs, and LogCapture shows what the store reported. Several tests depend on the
 * order of setting a fault, writing and closing.
 */
#include "platform/Preferences.h"

#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "platform/preferences/SqliteFile.h"
#include "platform/preferences/FailingDiskVfs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::DiskFault;
using Platform::FailingDiskVfs;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::Preferences;

// The environment variable lets a test run choose its scratch folder; without it the system's
// temporary folder is used.
fs::path TestRoot() {
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  return root ? fs::path(root) : fs::temp_directory_path();
}

// What a separate connection sees in the file: key -> "<type>:<value>".
std::map<std::string, std::string> OnDisk(const fs::path& file) {
  std::map<std::string, std::string> rows;
  std::string error;
  auto db = Platform::SqliteFile::Open(file, false, error);
  // typeof is taken from the value before the cast to text, so an int 7 reads as "integer:7" and a
  // string "7" as "text:7".
  auto read = db ? db->Query("SELECT key, typeof(value), CAST(value AS TEXT) FROM preferences", error)
                 : std::nullopt;
  // The failure is recorded here because the caller gets an empty map, which a test expecting an
  // empty file would otherwise accept.
  if (!read) {
    ADD_FAILURE() << "cannot read " << file << ": " << error;
    return rows;
  }
  for (const auto& row : *read) rows[row[0].value_or("")] = row[1].value_or("") + ":" + row[2].value_or("");
  return rows;
}

// Counts the commits other connections made to the file (SQLite's data_version).
class CommitCounter {
 public:
  explicit CommitCounter(const fs::path& file) {
    std::string error;
    _db = Platform::SqliteFile::Open(file, false, error);
    if (!_db) ADD_FAILURE() << error;
  }
  // Gives -1 when the version cannot be read. The numbers only mean something when compared on one
  // connection, so both readings must come from the same counter.
  long long Version() const {
    std::string error;
    auto rows = _db ? _db->Query("PRAGMA data_version", error) : std::nullopt;
    if (!rows || rows->empty() || !(*rows)[0][0]) return -1;
    return std::stoll(*(*rows)[0][0]);
  }

 private:
  // Kept open for the counter's whole life: a fresh connection for each reading would have no
  // earlier value to compare with.
  std::unique_ptr<Platform::SqliteFile> _db;
};

// Replaces the whole content. Binary mode keeps the bytes exactly as given, and the stream is
// flushed and closed when the function returns.
void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, with no failure recorded.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Finds the files beside the store whose names start with its own name plus ".corrupt-". A "-wal"
// file moved along with a database is skipped, so one damaged store counts once.
std::vector<fs::path> MovedAside(const fs::path& file) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(file.filename().string() + ".corrupt-") && !name.ends_with("-wal"))
      found.push_back(entry.path());
  }
  return found;
}

// Gives each test a closed store and an empty folder. Tests open _file themselves, because several
// must first prepare or damage it.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences::Close();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps apart test processes that run at the same time, and the test name keeps
    // apart tests within one process.
    _dir = TestRoot() / ("preferences-" + std::string(info->name()) + "-" +
                         std::to_string(::getpid()));
    // A folder left by an interrupted run with the same name would bring old data into the test.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    _file = _dir / "preferences.db";
  }

  void TearDown() override {
    // The fault is cleared before Close, so that Close can still write pending changes and the
    // fault does not reach the next test.
    FailingDiskVfs::SetFault(DiskFault::None);
    Preferences::Close();
    fs::remove_all(_dir);
  }

  // Closing commits what is pending and empties the memory, so whatever is read afterwards came
  // from the file. A failed ASSERT leaves only this helper, not the test that called it.
  void Reopen() {
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(_file));
  }

  fs::path _dir;
  fs::path _file;
};

using Value = std::variant<int, float, std::string>;

// get_if gives null for the types the variant does not hold, so exactly one setter runs.
void Set(const std::string& key, const Value& value) {
  if (auto* i = std::get_if<int>(&value)) Preferences::SetInt(key, *i);
  if (auto* f = std::get_if<float>(&value)) Preferences::SetFloat(key, *f);
  if (auto* s = std::get_if<std::string>(&value)) Preferences::SetString(key, *s);
}

// The defaults passed to the getters differ from the values the tests store, so a value that is
// missing or has another type shows up as a mismatch.
void ExpectStored(const std::string& key, const Value& value) {
  ASSERT_TRUE(Preferences::HasKey(key));
  if (auto* i = std::get_if<int>(&value)) {
    EXPECT_EQ(Preferences::GetInt(key, -1), *i);
  } else if (auto* s = std::get_if<std::string>(&value)) {
    EXPECT_EQ(Preferences::GetString(key, "-"), *s);
  } else if (auto* f = std::get_if<float>(&value)) {
    float stored = Preferences::GetFloat(key, -1.0f);
    // NaN never equals itself, and only its being NaN is required, not its exact bits.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(stored));
    } else {
      // Compared by bits, so that -0 and 0 differ.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(stored), std::bit_cast<std::uint32_t>(*f));
    }
  }
}

TEST_F(PreferencesTest, ValuesSurviveCloseAndOpen) {
  // The awkward values are here on purpose. "zero bytes" passes its length so that all 4 bytes
  // survive, "digits" must stay a string, "long" is 1 << 20 = 1048576 bytes, and the empty key is
  // a key like the others.
  const std::vector<std::pair<std::string, Value>> cases = {
      {"coins", 120},
      {"int min", std::numeric_limits<int>::min()},
      {"int max", std::numeric_limits<int>::max()},
      {"volume", 0.75f},
      {"negative zero", -0.0f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"infinite", std::numeric_limits<float>::infinity()},
      {"not a number", std::numeric_limits<float>::quiet_NaN()},
      {"name", std::string("Player One")},
      {"empty", std::string()},
      {"zero bytes", std::string("a\0b\0", 4)},
      {"digits", std::string("42")},
      {"long", std::string(1 << 20, 'x')},
      {"", std::string("the empty key")},
  };
  ASSERT_TRUE(Preferences::Open(_file));
  for (const auto& [key, value] : cases) Set(key, value);
  Reopen();
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    ExpectStored(key, value);
  }
  EXPECT_EQ(Preferences::Path(), _file);
}

TEST_F(PreferencesTest, ReadingAsAnotherTypeGivesTheDefault) {
  ASSERT_TRUE(Preferences::Open(_file));
  Preferences::SetInt("int", 7);
  Preferences::SetFloat("float", 1.5f);
  Preferences::SetString("string", "7");
  // Reopening makes the checks use the types as read from the file, not those still held in
  // memory.
  Reopen();
  EXPECT_EQ(Preferences::GetFloat("int", -1.0f), -1.0f);
  EXPECT_EQ(Preferences::GetString("int", "default"), "default");
  EXPECT_EQ(Preferences::GetInt("float", -1), -1);
  EXPECT_EQ(Preferences::GetString("float"), "");
  // Attention: a string of digits is not an int; the store never converts between types.
  EXPECT_EQ(Preferences::GetInt("string", -1), -1);
  EXPECT_EQ(Preferences::GetFloat("string"), 0.0f);
  EXPECT_EQ(Preferences::GetInt("missing"), 0);
  EXPECT_EQ(Preferences::GetInt("missing", 5), 5);
  EXPECT_FALSE(Preferences::HasKey("missing"));
}

TEST_F(PreferencesTest, SettingAnotherTypeReplacesTheValueAndItsType) {
  ASSERT_TRUE(Preferences::Open(_file));
  Preferences::SetInt("slot", 3);
  Preferences::SetString("slot", "three");
  Reopen();
  EXPECT_EQ(Preferences::GetString("slot"), "three");
  EXPECT_EQ(Preferences::GetInt("slot", -1), -1);
  // One row is left, with the second type: the new value replaces the row and does not add
  // another.
  EXPECT_EQ(OnDisk(_file), (std::map<std::string, std::string>{{"slot", "text:three"}}));
}

TEST_F(PreferencesTest, DeletedKeysStayDeletedAfterReopen) {
  ASSERT_TRUE(Preferences::Open(_file));
  Preferences::SetInt("kept", 1);
  Preferences::SetInt("deleted", 2);
  Preferences::SetString("deleted in the same frame", "x");
  // All three keys are in the file from here on, so the deletes below have to remove stored rows
  // and not just drop pending writes.
  ASSERT_TRUE(Preferences::Save());
  Preferences::DeleteKey("deleted");
  Preferences::DeleteKey("deleted in the same frame");
  Preferences::DeleteKey("never stored");
  // A delete shows in memory at once, before it is committed.
  EXPECT_FALSE(Preferences::HasKey("deleted"));
  Reopen();
  EXPECT_TRUE(Preferences::HasKey("kept"));
  EXPECT_FALSE(Preferences::HasKey("deleted"));
  EXPECT_FALSE(Preferences::HasKey("deleted in the same frame"));
  EXPECT_EQ(OnDisk(_file), (std::map<std::string, std::string>{{"kept", "integer:1"}}));
}

TEST_F(PreferencesTest, DeleteAllEmptiesTheFileButKeepsLaterWrites) {
  ASSERT_TRUE(Preferences::Open(_file));
  for (int i = 0; i < 20; ++i) Preferences::SetInt("key " + std::to_string(i), i);
  ASSERT_TRUE(Preferences::Save());
  Preferences::SetInt("written before the delete", 1);
  // The delete covers both the 20 saved keys and the write still pending. The write after it must
  // survive, so the order of the calls has to be kept up to the commit.
  Preferences::DeleteAll();
  Preferences::SetInt("written after the delete", 2);
  EXPECT_FALSE(Preferences::HasKey("key 3"));
  Reopen();
  EXPECT_EQ(OnDisk(_file),
            (std::map<std::string, std::string>{{"written after the delete", "integer:2"}}));
  EXPECT_FALSE(Preferences::HasKey("written before the delete"));
  EXPECT_EQ(Preferences::GetInt("written after the delete"), 2);
}

// Follows two writes through the stages of a commit: visible in memory first, handed over by
// CommitFrame, and in the file once the commit is done.
TEST_F(PreferencesTest, WritesReachTheFileOnlyWhenTheFrameIsCommitted) {
  ASSERT_TRUE(Preferences::Open(_file));
  Preferences::SetInt("frame 1", 1);
  EXPECT_EQ(Preferences::GetInt("frame 1"), 1);  // the mirror has it at once
  EXPECT_TRUE(OnDisk(_file).empty());

  Preferences::CommitFrame();
  // Set after CommitFrame, so it belongs to the next frame: waiting for the pending commits must
  // not bring it to the file, while Save below must.
  Preferences::SetInt("frame 2", 2);
  ASSERT_TRUE(Preferences::WaitForPendingCommits());
  EXPECT_EQ(OnDisk(_file), (std::map<std::string, std::string>{{"frame 1", "integer:1"}}));

  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(OnDisk(_file), (std::map<std::string, std::string>{{"frame 1", "integer:1"},
                                                                {"frame 2", "integer:2"}}));
  Reopen();
  EXPECT_EQ(Preferences::GetInt("frame 2"), 2);
}

TEST_F(PreferencesTest, FramesWithoutChangesCommitNothing) {
  ASSERT_TRUE(Preferences::Open(_file));
  Preferences::SetInt("coins", 5);
  Preferences::SetString("name", "Ann");
  ASSERT_TRUE(Preferences::Save());
  // Opened after the first Save, so the starting version already includes that commit.
  CommitCounter counter(_file);
  const long long before = counter.Version();

  Preferences::CommitFrame();
  Preferences::SetInt("coins", 5);  // the same values again change nothing
  Preferences::SetString("name", "Ann");
  // Deleting a key that does not exist counts as no change either.
  Preferences::DeleteKey("never stored");
  Preferences::CommitFrame();
  ASSERT_TRUE(Preferences::Save());
  // Two CommitFrame calls and a Save have run by now, and none of them may have made a commit.
  EXPECT_EQ(counter.Version(), before);

  // The contrast to the check above: a real change must move the version, which also proves that
  // the counter notices commits.
  Preferences::SetInt("coins", 6);
  Preferences::CommitFrame();
  ASSERT_TRUE(Preferences::WaitForPendingCommits());
  EXPECT_NE(counter.Version(), before);
}

// Close has to write both the frame already handed over and the value set after it, which no
// CommitFrame has covered.
TEST_F(PreferencesTest, CloseCommitsPendingWrites) {
  ASSERT_TRUE(Preferences::Open(_file));
  Preferences::SetInt("committed frame", 1);
  Preferences::CommitFrame();
  Preferences::SetInt("pending", 2);
  Preferences::Close();
  EXPECT_EQ(Preferences::Path(), fs::path());
  EXPECT_FALSE(Preferences::HasKey("pending"));  // a closed store starts empty in memory
  EXPECT_EQ(OnDisk(_file), (std::map<std::string, std::string>{{"committed frame", "integer:1"},
                                                                {"pending", "integer:2"}}));
}

// Builds a sound store of several pages, so that damage can land inside its table.
void MakeStore(const fs::path& file) {
  ASSERT_TRUE(Preferences::Open(file));
  // 200 values of 100 bytes make at least 20000 bytes, more than the 3 * 4096 = 12288 that the
  // page damage below needs.
  for (int i = 0; i < 200; ++i)
    Preferences::SetString("key " + std::to_string(i), std::string(100, 'a' + i % 26));
  Preferences::Close();
}

// Each kind of damage must lead to the same outcome: the file is renamed with its bytes unchanged,
// one error names both files, and an empty store takes its place.
TEST_F(PreferencesTest, UnsoundFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    void (*damage)(const fs::path& file);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& file) {
         std::string garbage;
         // A fixed formula gives the same bytes in every run: 0, then 7919 % 251 = 138, and so on.
         for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 7919) % 251);
         WriteFile(file, garbage);
       }},
      {"damaged table page",
       [](const fs::path& file) {
         MakeStore(file);
         std::string bytes = ReadFile(file);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Only bytes 4096 to 12287 are overwritten. The start of the file, with SQLite's header,
         // stays whole, so the damage does not show from the header alone.
         for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 31);
         WriteFile(file, bytes);
       }},
      {"truncated file",
       [](const fs::path& file) {
         MakeStore(file);
         // The header still describes the full size, but half of the pages are gone.
         fs::resize_file(file, fs::file_size(file) / 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is closed before its folder is removed, so that no case inherits an open file or a
    // moved file from the one before.
    Preferences::Close();
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    c.damage(_file);
    // Taken before Open, which is expected to move the file, so the moved copy can be compared
    // with it.
    const std::string damaged = ReadFile(_file);

    LogCapture capture;
    ASSERT_TRUE(Preferences::Open(_file));
    EXPECT_FALSE(Preferences::HasKey("key 1"));
    const std::vector<std::string> errors = capture.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("The preferences file " + _file.string() + " could not be read"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("started with empty preferences"), std::string::npos);
    std::vector<fs::path> aside = MovedAside(_file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos);
    // Compared inside EXPECT_TRUE so that a failure does not print the binary content of both
    // files.
    EXPECT_TRUE(ReadFile(aside[0]) == damaged) << "the moved file was changed";

    // The new file works as any other.
    Preferences::SetInt("fresh", 1);
    Reopen();
    EXPECT_EQ(Preferences::GetInt("fresh"), 1);
    // Still the one error from the first Open: reopening the replacement file reported nothing
    // new.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  }
}

// Anything but a file SQLite finds corrupt or not a database may be a sound store that cannot be
// used just now: it is read when it can be, and never moved or written over.
TEST_F(PreferencesTest, FileThatCannotBeOpenedForWritingIsLeftAsItWas) {
  struct Case {
    const char* name;
    DiskFault fault;
    bool otherShape;  // the file holds a preferences table of another shape
    // Whether the stored value can still be read although Open returns false.
    bool readable;
  };
  const Case cases[] = {
      {"no write rights, or another owner", DiskFault::ReadOnly, false, true},
      {"no read rights, or no file handle left", DiskFault::CannotOpen, false, false},
      {"a table of another shape", DiskFault::None, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences::Close();
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    if (c.otherShape) {
      std::string error;
      auto db = Platform::SqliteFile::Open(_file, true, error);
      // This table lacks the key and value columns that the store's own table has, yet the file is
      // a sound database and must not be treated as corrupt.
      ASSERT_TRUE(db && db->Execute("CREATE TABLE preferences (name, data, extra)", error)) << error;
    } else {
      ASSERT_TRUE(Preferences::Open(_file));
      Preferences::SetInt("coins", 7);
      Preferences::Close();
    }
    const std::string before = ReadFile(_file);

    LogCapture capture;
    // Set only after the file has been prepared, as the fault would get in the way of writing it.
    FailingDiskVfs::SetFault(c.fault);
    EXPECT_FALSE(Preferences::Open(_file));
    // A failed Open can still load the values: the read-only case gives 7, the other two give the
    // default -1.
    EXPECT_EQ(Preferences::GetInt("coins", -1), c.readable ? 7 : -1)
        << ::testing::PrintToString(capture.Texts(LogLevel::Error));
    const std::vector<std::string> errors = capture.Texts(LogLevel::Error);
    EXPECT_EQ(errors.size(), 1u);
    const std::string error = errors.empty() ? "" : errors.front();
    EXPECT_NE(error.find("Could not open the preferences file " + _file.string()),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("the file is left as it is"), std::string::npos) << error;
    // The run goes on in memory and never reaches the file.
    Preferences::SetInt("coins", 8);
    EXPECT_FALSE(Preferences::Save());
    // The value 8 is still unsaved here, so the comparison below also proves that Close did not
    // write it.
    Preferences::Close();
    FailingDiskVfs::SetFault(DiskFault::None);
    EXPECT_TRUE(MovedAside(_file).empty());
    EXPECT_TRUE(ReadFile(_file) == before) << "the file was changed";
  }
}

// A full disk has no room for the WAL's shared memory: the store is read without it (exclusive
// locking keeps the WAL's index in memory) and commits once the disk has room again.
TEST_F(PreferencesTest, FullDiskAtOpenStillReadsTheStoreAndCommitsOnceThereIsRoom) {
  ASSERT_TRUE(Preferences::Open(_file));
  Preferences::SetInt("coins", 7);
  Preferences::SetString("name", "Ann");
  Preferences::Close();

  LogCapture capture;
  FailingDiskVfs::SetFault(DiskFault::Full);
  // Open succeeds here, unlike in the test before: a full disk stops commits, not the use of the
  // store.
  ASSERT_TRUE(Preferences::Open(_file));
  EXPECT_EQ(Preferences::GetInt("coins"), 7);
  EXPECT_EQ(Preferences::GetString("name"), "Ann");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "exclusive locking"));
  Preferences::SetInt("coins", 8);
  // The failed change is not dropped. It stays pending and goes to the file together with "level"
  // in the Save that succeeds below.
  EXPECT_FALSE(Preferences::Save());

  FailingDiskVfs::SetFault(DiskFault::None);
  Preferences::SetInt("level", 2);
  EXPECT_TRUE(Preferences::Save());
  Reopen();
  EXPECT_EQ(Preferences::GetInt("coins"), 8);
  EXPECT_EQ(Preferences::GetInt("level"), 2);
  EXPECT_EQ(Preferences::GetString("name"), "Ann");
  EXPECT_TRUE(MovedAside(_file).empty());
}

TEST_F(PreferencesTest, UnicodeKeysAndValuesRoundTrip) {
  // The last value of the fourth case ends in an e followed by a separate combining accent. It
  // must come back as the same bytes, not merged into a single é.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"joueur_nommé", "Zoë Ørsted"},
      {"ключ", "значение"},
      {"ゴルフ", "レース🏁"},
      {"🏌️‍♀️", "👩🏽‍🚀 e\u0301"},
      {"מפתח", "ערך"},
  };
  ASSERT_TRUE(Preferences::Open(_file));
  for (const auto& [key, value] : cases) Preferences::SetString(key, value);
  Reopen();
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Preferences::GetString(key), value);
  }
}

TEST_F(PreferencesTest, KeysWithQuotesAndSqlTextAreStoredAsGiven) {
  // Each key would change or break a statement if it were pasted into the SQL text. They cover
  // quotes, whole statements, the LIKE wildcards % and _, and a parameter marker.
  const std::vector<std::string> keys = {
      "it's",
      "say \"hi\"",
      "'; DROP TABLE preferences; --",
      "\" OR 1=1 --",
      "x'); DELETE FROM preferences WHERE ('1'='1",
      "%",
      "_",
      "back\\slash",
      "?1",
  };
  ASSERT_TRUE(Preferences::Open(_file));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Preferences::SetInt(keys[i], static_cast<int>(i));
    // The same text is also stored as a value, so that both columns are tested.
    Preferences::SetString("value " + std::to_string(i), keys[i]);
  }
  ASSERT_TRUE(Preferences::Save());
  Preferences::DeleteKey("%");  // deletes that key only, not a pattern
  Reopen();
  std::map<std::string, std::string> disk = OnDisk(_file);
  // Each of the 9 keys gives two rows, its own and its "value" row, and one was deleted: 2 * 9 - 1
  // = 17.
  EXPECT_EQ(disk.size(), 2 * keys.size() - 1);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(Preferences::HasKey(keys[i]), keys[i] != "%");
    EXPECT_EQ(Preferences::GetInt(keys[i], -1), keys[i] == "%" ? -1 : static_cast<int>(i));
    EXPECT_EQ(Preferences::GetString("value " + std::to_string(i)), keys[i]);
  }
}

// Runs two commits into a full disk and a third after the disk has room. The changes pile up in
// between, and the latest value of each key is the one that must reach the file.
TEST_F(PreferencesTest, FailedCommitIsLoggedAndRetriedUntilItSucceeds) {
  ASSERT_TRUE(Preferences::Open(_file));
  Preferences::SetInt("before", 1);
  ASSERT_TRUE(Preferences::Save());

  LogCapture capture;
  FailingDiskVfs::SetFault(DiskFault::Full);
  Preferences::SetInt("during", 1);
  Preferences::SetString("overwritten", "first");
  EXPECT_FALSE(Preferences::Save());
  // Changed again while the first value is still waiting to be retried; the retry must write
  // "second", not the older "first".
  Preferences::SetString("overwritten", "second");
  Preferences::DeleteKey("before");
  Preferences::CommitFrame();
  EXPECT_FALSE(Preferences::WaitForPendingCommits());
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);  // one line for the run of failures
  // The 2 are "during" and "overwritten" from the first failure. The second attempt also carries
  // the delete of "before" but adds no error line.
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Could not commit 2 changes to " +
                                                    _file.string()));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "retried with the next commit"));
  // Neither failed attempt left a part of its changes in the file, and "before" is still there
  // although memory has deleted it.
  EXPECT_EQ(OnDisk(_file), (std::map<std::string, std::string>{{"before", "integer:1"}}));

  FailingDiskVfs::SetFault(DiskFault::None);
  Preferences::CommitFrame();  // nothing new, but the failed changes are retried
  EXPECT_TRUE(Preferences::WaitForPendingCommits());
  // The two attempts are the Save and the CommitFrame made while the disk was full.
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "after 2 failed attempts"));
  EXPECT_EQ(OnDisk(_file), (std::map<std::string, std::string>{{"during", "integer:1"},
                                                                {"overwritten", "text:second"}}));
  Reopen();
  EXPECT_EQ(Preferences::GetString("overwritten"), "second");
  EXPECT_FALSE(Preferences::HasKey("before"));
}

TEST_F(PreferencesTest, ChangesThatCannotBeWrittenAtCloseAreReported) {
  ASSERT_TRUE(Preferences::Open(_file));
  LogCapture capture;
  FailingDiskVfs::SetFault(DiskFault::Full);
  Preferences::SetInt("lost", 1);
  // The fault stays on through Close, which returns no result to check here, so the log is what
  // tells that the change was lost.
  Preferences::Close();
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "with 1 changes that could not be written"));
}

TEST_F(PreferencesTest, WorksInMemoryBeforeOpen) {
  Preferences::SetInt("coins", 3);
  EXPECT_EQ(Preferences::GetInt("coins"), 3);
  EXPECT_FALSE(Preferences::Save());  // there is no file to save to
  EXPECT_EQ(Preferences::Path(), fs::path());
  Preferences::DeleteKey("coins");
  EXPECT_FALSE(Preferences::HasKey("coins"));
}

TEST_F(PreferencesTest, WritesBeforeOpenAreAppliedOverTheFile) {
  ASSERT_TRUE(Preferences::Open(_file));
  Preferences::SetInt("kept", 1);
  Preferences::SetInt("overwritten", 1);
  Preferences::SetInt("deleted", 1);
  Preferences::Close();

  // These three calls run with no file open and are kept in memory until the next Open. They cover
  // replacing, deleting and adding a key.
  Preferences::SetInt("overwritten", 2);
  Preferences::DeleteKey("deleted");
  Preferences::SetString("new", "n");
  ASSERT_TRUE(Preferences::Open(_file));
  // Untouched while the store was closed, so the file's value stands. For the other keys the later
  // call wins over the file.
  EXPECT_EQ(Preferences::GetInt("kept"), 1);
  EXPECT_EQ(Preferences::GetInt("overwritten"), 2);
  EXPECT_FALSE(Preferences::HasKey("deleted"));
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(OnDisk(_file), (std::map<std::string, std::string>{{"kept", "integer:1"},
                                                                {"new", "text:n"},
                                                                {"overwritten", "integer:2"}}));
}

TEST_F(PreferencesTest, UnopenablePathKeepsTheStoreInMemory) {
  fs::create_directories(_file);  // a folder where the file should be
  LogCapture capture;
  EXPECT_FALSE(Preferences::Open(_file));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Could not open the preferences file " +
                                                    _file.string()));
  EXPECT_TRUE(fs::is_directory(_file));  // not moved aside: nothing says its contents are bad
  Preferences::SetInt("coins", 1);
  EXPECT_EQ(Preferences::GetInt("coins"), 1);
  EXPECT_FALSE(Preferences::Save());
}

TEST_F(PreferencesTest, OpenCreatesTheDataFolder) {
  // Neither "data" nor "player" exists yet, so Open has to create both levels.
  const fs::path nested = _dir / "data" / "player" / "preferences.db";
  ASSERT_TRUE(Preferences::Open(nested));
  Preferences::SetInt("coins", 1);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(OnDisk(nested).size(), 1u);
}

// A refused write changes nothing, in memory or in the file, and says so to the caller: the
// value read back is the one stored before, now and after a restart.
TEST_F(PreferencesTest, RefusedWriteReturnsFalseAndLeavesMemoryAndFileAgreeing) {
  const std::size_t limit = Preferences::MaxEntryBytes;
  struct Case {
    const char* name;
    std::string key;
    std::size_t valueBytes;  // of the string written
    const char* logged;
  };
  // The first two cases are one byte over: "huge" has 4 bytes, and 4 + (limit - 4 + 1) = limit +
  // 1, while the second adds up to limit + 1 for an even limit. So the key's bytes count towards
  // the limit too.
  const Case cases[] = {
      {"value over the limit", "huge", limit - 4 + 1, "over the limit"},
      {"key and value together over the limit", std::string(limit / 2, 'k'), limit / 2 + 1,
       "over the limit"},
      {"stray continuation byte", "coins\x80", 1, "not valid UTF-8"},
      {"truncated sequence", "caf\xC3", 1, "not valid UTF-8"},
      {"overlong slash", "a\xC0\xAF", 1, "not valid UTF-8"},
      {"UTF-16 surrogate", "\xED\xA0\x80", 1, "not valid UTF-8"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 1, "not valid UTF-8"},
      {"not a byte of UTF-8", "level\xFF", 1, "not valid UTF-8"},
  };
  ASSERT_TRUE(Preferences::Open(_file));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The size tells the two groups apart: the cases over the limit have sound keys and large
    // values, while those with a bad key write a single byte.
    const bool validKey = c.valueBytes > 1;
    if (validKey) {
      // A value is stored first, so that the refused write has something it could wrongly replace
      // or remove.
      ASSERT_TRUE(Preferences::SetString(c.key, "small"));
      ASSERT_TRUE(Preferences::Save());
    }
    LogCapture capture;
    EXPECT_FALSE(Preferences::SetString(c.key, std::string(c.valueBytes, 'x')));
    // CanStore must give the same answer as the write itself, so a caller can ask beforehand.
    EXPECT_FALSE(Preferences::CanStore(c.key, c.valueBytes));
    if (!validKey) {
      EXPECT_FALSE(Preferences::SetInt(c.key, 1));
      EXPECT_FALSE(Preferences::SetFloat(c.key, 1.0f));
    }
    // Each refused setter logs one line: SetString alone for a sound key, all three setters for a
    // bad one. CanStore adds none.
    EXPECT_EQ(capture.Count(LogLevel::Error), validKey ? 1 : 3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.logged));
    EXPECT_EQ(Preferences::GetString(c.key, "-"), validKey ? "small" : "-");
    EXPECT_EQ(Preferences::HasKey(c.key), validKey);
    // A refused write is not kept as a pending change, so it cannot make later commits fail.
    EXPECT_TRUE(Preferences::Save());
  }
  Reopen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Preferences::GetString(c.key, "-"), c.valueBytes > 1 ? "small" : "-");
  }
  // Exactly at the limit is allowed. size() counts bytes, so the é takes more than one.
  EXPECT_TRUE(Preferences::CanStore("joueur_nommé", limit - std::string("joueur_nommé").size()));
}

// Four threads write and delete keys of their own while the main thread commits frames. As no key
// is shared, the final content does not depend on how the threads interleave.
TEST_F(PreferencesTest, WritersOnManyThreadsLoseNothing) {
  ASSERT_TRUE(Preferences::Open(_file));
  constexpr int kThreads = 4;
  constexpr int kWrites = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kWrites; ++i) {
        const std::string key = "t" + std::to_string(t) + " " + std::to_string(i);
        Preferences::SetInt(key, i);
        // The main thread may commit between the set and this delete, so the delete has to work
        // whether the key is still pending or already in the file.
        if (i % 3 == 0) Preferences::DeleteKey(key);
        if (i % 50 == 0) Preferences::Save();
      }
    });
  // Runs before the joins, so that frames are committed while the writers may still be busy.
  for (int frame = 0; frame < 200; ++frame) Preferences::CommitFrame();
  for (auto& thread : threads) thread.join();
  Reopen();
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kWrites; ++i) {
      const std::string key = "t" + std::to_string(t) + " " + std::to_string(i);
      // For example, i = 3 was deleted and gives -1, while i = 4 gives 4. That leaves 200 keys for
      // each thread.
      ASSERT_EQ(Preferences::GetInt(key, -1), i % 3 == 0 ? -1 : i) << key;
    }
}

// The fixtures' reset between two tests: the store in memory is emptied and nothing of it is left
// to fall on the next file a test opens.
TEST_F(PreferencesTest, TestResetEmptiesTheStoreAndSparesTheNextFileOpened) {
  ASSERT_TRUE(Preferences::Open(_file));
  Preferences::SetInt("coins", 120);
  ASSERT_TRUE(Preferences::Save());
  Preferences::Close();
  // Written while no file is open, so without the reset the next Open would apply it over the
  // file.
  Preferences::SetInt("in memory", 1);

  Platform::TestHooks::ResetAll();
  EXPECT_FALSE(Preferences::HasKey("in memory"));
  ASSERT_TRUE(Preferences::Open(_file));
  // The reset clears memory only: the value saved earlier is still in the file.
  EXPECT_EQ(Preferences::GetInt("coins"), 120);
  EXPECT_FALSE(Preferences::HasKey("in memory"));
}

}  // namespace
