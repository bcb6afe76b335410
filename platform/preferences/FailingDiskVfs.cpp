/*
 * Registers an SQLite VFS that passes file and system calls to the default VFS but can be told to
 * fail like a broken disk. Name registers it on first use and returns the name a connection must
 * ask for, since it is not made the default. SetFault stores one process-wide fault, which Open
 * and the writing file methods consult when called. Each opened file wraps a base file in the same
 * allocation, and the file methods unwrap it with Base before forwarding.
 */
#include "platform/preferences/FailingDiskVfs.h"

#ifdef PARVENZA_TEST_HOOKS

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace Platform {
namespace {

constexpr const char* kVfsName = "parvenza-failing-disk";

// A full disk takes effect on files that are already open, because the write paths read this on
// each call. CannotOpen and ReadOnly are looked at only in Open, so they leave open files as they
// are.
std::atomic<DiskFault> g_fault{DiskFault::None};
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;

// Our file object; the base VFS's own file object follows it in the same allocation
// (szOsFile covers both).
struct File {
  // Must stay the first member: SQLite holds a sqlite3_file pointer, which Base casts back to
  // File.
  sqlite3_file header;
  sqlite3_file* base;
};

sqlite3_file* Base(sqlite3_file* file) { return reinterpret_cast<File*>(file)->base; }
// Relaxed order is enough, as the flag publishes no other data.
bool Full() { return g_fault.load(std::memory_order_relaxed) == DiskFault::Full; }

int Close(sqlite3_file* f) { return Base(f)->pMethods->xClose(Base(f)); }
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return Base(f)->pMethods->xRead(Base(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  // Refused before the base is called, so the file keeps its old contents while reads and locks go
  // on working.
  if (Full()) return SQLITE_IOERR_WRITE;
  return Base(f)->pMethods->xWrite(Base(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Full()) return SQLITE_IOERR_TRUNCATE;
  return Base(f)->pMethods->xTruncate(Base(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (Full()) return SQLITE_IOERR_FSYNC;
  return Base(f)->pMethods->xSync(Base(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Base(f)->pMethods->xFileSize(Base(f), size);
}
int Lock(sqlite3_file* f, int level) { return Base(f)->pMethods->xLock(Base(f), level); }
int Unlock(sqlite3_file* f, int level) { return Base(f)->pMethods->xUnlock(Base(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Base(f)->pMethods->xCheckReservedLock(Base(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Base(f)->pMethods->xFileControl(Base(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Base(f)->pMethods->xSectorSize(Base(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
  return Base(f)->pMethods->xDeviceCharacteristics(Base(f));
}
// With extend zero the call only asks for a region that may exist already, so it goes through even
// when the disk is full.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // Growing the shared memory writes to its file, which a full disk refuses.
  if (extend && Full()) return SQLITE_IOERR_SHMSIZE;
  return Base(f)->pMethods->xShmMap(Base(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Base(f)->pMethods->xShmLock(Base(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Base(f)->pMethods->xShmBarrier(Base(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Base(f)->pMethods->xShmUnmap(Base(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Base(f)->pMethods->xFetch(Base(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return Base(f)->pMethods->xUnfetch(Base(f), offset, page);
}

// Version 1 methods for base files without shared memory, version 3 for the rest: SQLite decides
// what to call from iVersion, so ours must never claim more than the base file offers.
const sqlite3_io_methods kMethodsV1 = {
    1,        Close,     Read,          Write, Truncate, Sync, FileSize, Lock, Unlock,
    CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// Used only for base files of version 3 or later; a version 2 file gets the version 1 table,
// because this one also offers Fetch and Unfetch.
const sqlite3_io_methods kMethodsV3 = {
    3,        Close,     Read,          Write, Truncate, Sync, FileSize, Lock, Unlock,
    CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
    ShmMap,   ShmLock,   ShmBarrier,    ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* ours = reinterpret_cast<File*>(file);
  // The base file starts right after our two pointers, for example at byte 16 where pointers take
  // 8 bytes.
  ours->base = reinterpret_cast<sqlite3_file*>(ours + 1);
  const DiskFault fault = g_fault.load(std::memory_order_relaxed);
  if (fault == DiskFault::CannotOpen) {
    // Null methods tell SQLite there is nothing to close; the base was never opened here.
    ours->header.pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  // Only a main database asked for read-write is downgraded; journals and other files keep their
  // flags. For example 0x106 (main database, create, read-write) becomes 0x101 (main database,
  // read-only).
  if (fault == DiskFault::ReadOnly && (flags & SQLITE_OPEN_MAIN_DB) &&
      (flags & SQLITE_OPEN_READWRITE)) {
    // What SQLite's own file layer does with a file it may not write: open it for reading.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  int rc = g_base->xOpen(g_base, name, ours->base, flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even after a failed open, so mirror the base.
  const sqlite3_io_methods* baseMethods = ours->base->pMethods;
  if (!baseMethods)
    ours->header.pMethods = nullptr;
  else
    ours->header.pMethods = baseMethods->iVersion >= 3 ? &kMethodsV3 : &kMethodsV1;
  return rc;
}

// The remaining VFS methods forward to the base with the base's own object, so its pAppData and
// limits apply.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  return g_base->xDelete(g_base, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return g_base->xAccess(g_base, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return g_base->xFullPathname(g_base, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
void DlError(sqlite3_vfs*, int size, char* out) { g_base->xDlError(g_base, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return g_base->xDlSym(g_base, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { g_base->xDlClose(g_base, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return g_base->xRandomness(g_base, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return g_base->xSleep(g_base, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) {
  return g_base->xGetLastError ? g_base->xGetLastError(g_base, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  // The version is tested first, since a version 1 VFS structure need not contain this field at
  // all.
  if (g_base->iVersion >= 2 && g_base->xCurrentTimeInt64)
    return g_base->xCurrentTimeInt64(g_base, out);
  // The fallback turns days into milliseconds, so 2.5 days gives 216000000.
  double days = 0;
  int rc = g_base->xCurrentTime(g_base, &days);
  *out = static_cast<sqlite3_int64>(days * 86400000.0);
  return rc;
}

// Runs once, through Name. The base must be found first, as its sizes are copied below and the
// forwarding methods call through it.
void Register() {
  g_base = sqlite3_vfs_find(nullptr);
  g_vfs = sqlite3_vfs{};
  // Version 2 offers xCurrentTimeInt64 but not the system call overrides of version 3.
  g_vfs.iVersion = 2;
  // SQLite allocates this many bytes for each file, which makes room for the base object that Open
  // places after ours.
  g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_base->szOsFile;
  g_vfs.mxPathname = g_base->mxPathname;
  g_vfs.zName = kVfsName;
  g_vfs.xOpen = Open;
  g_vfs.xDelete = Delete;
  g_vfs.xAccess = Access;
  g_vfs.xFullPathname = FullPathname;
  g_vfs.xDlOpen = DlOpen;
  g_vfs.xDlError = DlError;
  g_vfs.xDlSym = DlSym;
  g_vfs.xDlClose = DlClose;
  g_vfs.xRandomness = Randomness;
  g_vfs.xSleep = Sleep;
  g_vfs.xCurrentTime = CurrentTime;
  g_vfs.xGetLastError = GetLastError;
  g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  // Zero leaves the default VFS in place. SQLite keeps the pointer, so g_vfs has to be static.
  sqlite3_vfs_register(&g_vfs, 0);
}

}  // namespace

// Call this before opening a database on the VFS, as SetFault alone does not register it.
// Concurrent first callers wait until registration is done.
const char* FailingDiskVfs::Name() {
  static std::once_flag once;
  std::call_once(once, Register);
  return kVfsName;
}

// Clearing ReadOnly does not restore writing to a database opened under it; that file has to be
// opened again.
void FailingDiskVfs::SetFault(DiskFault fault) { g_fault.store(fault); }

DiskFault FailingDiskVfs::Fault() { return g_fault.load(); }

}  // namespace Platform

#endif  // PARVENZA_TEST_HOOKS
