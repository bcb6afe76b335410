// Preferences: the engine's key-value preferences store (int, float and string values under
// string keys), kept in an SQLite file in WAL mode in the data folder.
//
//   Platform::Preferences::Open(dataDir / "preferences.db");
//   Platform::Preferences::SetInt("coins", 120);  int coins = Platform::Preferences::GetInt("coins");
//   Platform::Preferences::Save();                // or let the frame loop call CommitFrame()
//
// Reads and writes only touch an in-memory mirror of the file, under one mutex, so they are cheap
// and may be called from any thread. Writes are collected and committed to the file in one
// transaction per frame by CommitFrame() (the frame loop calls it at the end of every frame) or at
// once by Save(). The transaction runs on a writer thread, because a commit usually costs tens of
// microseconds but a WAL checkpoint inside it can take milliseconds; the main thread only hands
// the frame's batch over. A crash (even SIGKILL) therefore loses only the writes not yet committed
// (at most the current frame's and the previous frame's, see CommitFrame) and never corrupts the
// file; committed values survive a crash of the process. synchronous=NORMAL means a power loss
// may also lose the last commits, but still never corrupts the file.
//
// Typing: a key holds one value of one type; setting it with another type replaces the value and
// its type. Reading a key as another type than it holds gives the default, as does reading a
// missing key: after SetString("name", "7"), GetInt("name") is the default, not 7.
//
// Before Open() (and after Close()) the store works in memory only. Writes made then are not lost
// by a later Open(): they are applied over the file's contents and committed with the next commit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

class Preferences {
 public:
  // Opens (or creates, with its folder) the store file and loads every entry into memory. Only a
  // file SQLite reports as corrupt or not a database is renamed to "<file>.corrupt-<UTC time>",
  // with an error in the log, and the store starts empty on a new file, so the game still starts.
  // When the WAL's shared memory cannot be set up (a full disk), the file is opened with exclusive
  // locking instead, and failed commits are retried until the disk has room again. Any other
  // failure (missing rights, another owner, no file handle left, busy, a table of another shape)
  // leaves the file exactly as it is: its entries are loaded when it can be read, an error is
  // logged, false is returned and the store keeps working in memory, never writing to the file.
  // Opening while open closes the current file first.
  static bool Open(const std::filesystem::path& file);

  // Commits every pending write, waits for it, closes the file and leaves an empty store working
  // in memory. Also run at process exit for a store still open.
  static void Close();

  // The open file, or an empty path while the store works in memory only.
  static std::filesystem::path Path();

  // The most an entry may hold, key and value together: SQLite refuses values over 1 GB, and a
  // commit that can never succeed would hold back every later change. Preferences are small.
  static constexpr std::size_t MaxEntryBytes = 16u << 20;

  // Store the value under the key. A write is refused, with an error in the log, when the key is
  // not valid UTF-8 (a key is text, and the text forms callers keep lists of keys in would not
  // give it back as written) or when the entry exceeds MaxEntryBytes: it then returns false and
  // changes nothing, in memory or in the file. True otherwise, an unchanged value included.
  static bool SetInt(std::string_view key, int value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);
  // Whether the setters would take the key with a value of valueBytes bytes (an int or a float
  // counts 4). Logs nothing; gives the reason when not.
  static bool CanStore(std::string_view key, std::size_t valueBytes, std::string* reason = nullptr);

  // The stored value, or defaultValue when the key is missing or holds another type.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Hands the writes made since the last commit to the writer thread, which commits them in one
  // transaction, in order after every earlier batch; meant for the end of every frame. First it
  // waits until the batch the previous call handed over has been tried, which a frame later is
  // normally long done: so once a frame's CommitFrame has returned, every write made before the
  // previous frame's CommitFrame is in the file (unless the disk refused it) and survives a
  // crash. Hands nothing over when nothing changed (and no failed commit waits for a retry).
  static void CommitFrame();

  // Commits every write made before the call and waits until it is in the file. Returns false when
  // the commit failed (logged; the writes stay pending and are retried by the next commit) or
  // when no file is open.
  static bool Save();

  // Waits until the batches handed over by CommitFrame() so far are committed, without committing
  // the writes made since. Returns whether they all are in the file (false when no file is open).
  static bool WaitForPendingCommits();

#ifdef PARVENZA_TEST_HOOKS
  // Test builds only: while set, every write of the store's file fails as on a full disk (SQLite
  // sees an I/O error). Failed commits are logged and retried by later commits.
  static void SimulateDiskFailure(bool failing);
#endif
};

}  // namespace Platform
