// FailingDiskVfs: an SQLite VFS that forwards to the default one and, while switched to failing,
// makes every write, sync and truncate of its files fail with an I/O error, as a full or broken
// disk would. The preferences store always opens its file through it, so a test can make the
// real SQLite error paths run (the cost is one indirect call per file operation).
//
//   sqlite3_open_v2(path, &db, flags, Platform::FailingDiskVfs::Name());
//   Platform::FailingDiskVfs::SetFailing(true);   // commits now fail with SQLITE_IOERR_WRITE
//   Platform::FailingDiskVfs::SetFailing(false);
#pragma once

namespace Platform {

class FailingDiskVfs {
 public:
  // The name to pass to sqlite3_open_v2; registers the VFS on first use. Thread-safe.
  static const char* Name();
  static void SetFailing(bool failing);
  static bool IsFailing();
};

}  // namespace Platform
