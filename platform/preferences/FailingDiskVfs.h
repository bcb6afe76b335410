// FailingDiskVfs (test builds only): an SQLite VFS that forwards to the default one and, while a
// fault is set, makes its files fail as a full disk, files without write rights or an exhausted
// file table would. The preferences store opens its file through it in test builds, so tests can
// make the real SQLite error paths run (the cost is one indirect call per file operation). The
// release game opens its file with SQLite's default VFS and holds none of this.
//
//   sqlite3_open_v2(path, &db, flags, Platform::FailingDiskVfs::Name());
//   Platform::FailingDiskVfs::SetFault(Platform::DiskFault::Full);   // commits now fail
//   Platform::FailingDiskVfs::SetFault(Platform::DiskFault::None);
#pragma once

#ifdef PARVENZA_TEST_HOOKS

namespace Platform {

enum class DiskFault {
  None,
  // Writes, syncs and truncates fail (SQLITE_IOERR_WRITE and the like), and so does growing the
  // WAL's shared memory (SQLITE_IOERR_SHMSIZE), as when the disk has no room left.
  Full,
  // The database file opens for reading only, as SQLite falls back to when it may not write it
  // (missing rights, another owner).
  ReadOnly,
  // No file opens (SQLITE_CANTOPEN), as without read rights or with every file handle in use.
  CannotOpen,
};

class FailingDiskVfs {
 public:
  // The name to pass to sqlite3_open_v2; registers the VFS on first use. Thread-safe.
  static const char* Name();
  static void SetFault(DiskFault fault);
  static DiskFault Fault();
};

}  // namespace Platform

#endif  // PARVENZA_TEST_HOOKS
