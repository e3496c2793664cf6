/*
 * Wraps the process's default SQLite VFS in a shim that forwards each call and can fail one
 * request or simulate a power cut. Install copies the default VFS, replaces its open, delete,
 * access and full-pathname functions, and registers the copy as default; each opened file is a
 * ShimFile followed by the real file's object. Reads, writes, truncations, syncs and lock requests
 * pass through Enter. Enter counts them in one mutex-guarded State and either returns the armed
 * error once or, when the cut is due, reverts unsynced writes and exits. While a cut is armed,
 * writes and truncations record undo entries that a sync of that file discards.
 */
#include "FaultVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zq::test {
namespace {

// What a write or a truncation since the file's last sync replaced: the old
// bytes at `offset` (only those that existed) and the file's old size.
struct Undo {
  int64_t offset;
  std::string old_bytes;
  // Restored with ftruncate after the bytes, so a write that grew the file is cut back to this
  // size.
  int64_t old_size;
};

struct State {
  std::mutex mutex;
  sqlite3_vfs* real = nullptr;
  // One counter per IoKind, indexed by its value; Fail resets them all.
  int counts[4] = {};
  IoKind fail_kind = IoKind::kRead;
  int fail_nth = 0;  // 0: nothing armed
  int fail_error = 0;
  bool fired = false;
  int log_syncs = 0;
  // Power cut.
  int64_t requests = 0;
  int64_t cut_at = 0;  // 0: none
  std::function<void(int)> on_cut;
  int cut_exit = 0;
  std::map<std::string, std::vector<Undo>> unsynced;  // by path, oldest first
};

State& S() {
  static State* state = new State();  // used until the process ends
  return *state;
}

// base comes first, so SQLite's sqlite3_file pointer is the ShimFile. The real VFS's file object
// lives right after it, which is why Install adds sizeof(ShimFile) to szOsFile.
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
  const char* path;  // SQLite keeps the name alive while the file is open; null for temp files
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }
const char* PathOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->path; }

// Puts back every byte a write since the last sync of its file replaced, newest first, as a
// disk that lost its cache would hold them.
void RevertUnsynced(State& s) {
  // Entries are undone newest first, so overlapping writes end with the oldest bytes. If write 1
  // replaced "x" at 0 and write 2 then replaced "y" at 0, undoing 2 restores "y" and undoing 1
  // leaves "x". The oldest entry's ftruncate runs last and restores the size from before the first
  // unsynced change.
  for (auto& [path, undos] : s.unsynced) {
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) continue;
    for (auto it = undos.rbegin(); it != undos.rend(); ++it) {
      if (!it->old_bytes.empty()) {
        (void)!pwrite(fd, it->old_bytes.data(), it->old_bytes.size(), it->offset);
      }
      (void)!ftruncate(fd, it->old_size);
    }
    close(fd);
  }
}

// Counts a request; the answer to give instead of doing it, or SQLITE_OK to go on. Ends the
// process when the power cut is due.
int Enter(IoKind kind) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Every kind is counted before the cut check, so the cut falls on the n-th request overall and
  // that request is never carried out. _exit skips destructors and unflushed output.
  ++s.requests;
  if (s.cut_at > 0 && s.requests >= s.cut_at) {
    RevertUnsynced(s);
    // on_cut runs while the mutex is held, so it must not call back into FaultVfs.
    if (s.on_cut) s.on_cut(s.log_syncs);
    _exit(s.cut_exit);
  }
  const int n = ++s.counts[static_cast<int>(kind)];
  // Equality fires the failure once. After Fail(IoKind::kWrite, 3, e), the first two writes pass
  // and the third returns e. Later writes pass again because the count keeps rising.
  if (s.fail_nth > 0 && kind == s.fail_kind && n == s.fail_nth) {
    s.fired = true;
    return s.fail_error;
  }
  return SQLITE_OK;
}

void RecordUndo(sqlite3_file* f, int64_t offset, int64_t length) {
  State& s = S();
  const char* path = PathOf(f);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Nothing is recorded unless a cut is armed, nor for temp files, which have no path.
    if (s.cut_at == 0 || path == nullptr) return;
  }
  sqlite3_int64 size = 0;
  // The size and old bytes are read through the real file, so Enter does not count these reads.
  // Only bytes below the old size are saved: for a 100-byte file, a 50-byte write at 80 saves 20
  // bytes at 80 with old_size 100.
  Real(f)->pMethods->xFileSize(Real(f), &size);
  Undo undo{offset, {}, size};
  if (offset < size) {
    undo.old_bytes.resize(static_cast<size_t>(std::min<int64_t>(length, size - offset)));
    Real(f)->pMethods->xRead(Real(f), undo.old_bytes.data(), static_cast<int>(undo.old_bytes.size()),
                             offset);
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  s.unsynced[path].push_back(std::move(undo));
}

int ShimClose(sqlite3_file* f) {
  const int rc = Real(f)->pMethods->xClose(Real(f));
  f->pMethods = nullptr;
  return rc;
}

int ShimRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  if (int rc = Enter(IoKind::kRead); rc != SQLITE_OK) return rc;
  return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}

int ShimWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  if (int rc = Enter(IoKind::kWrite); rc != SQLITE_OK) return rc;
  // Recorded before the real write, so the saved bytes are the ones about to be replaced.
  RecordUndo(f, offset, amount);
  return Real(f)->pMethods->xWrite(Real(f), buf, amount, offset);
}

int ShimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (int rc = Enter(IoKind::kWrite); rc != SQLITE_OK) return rc;
  sqlite3_int64 old_size = 0;
  Real(f)->pMethods->xFileSize(Real(f), &old_size);
  // Shrinking from 8192 to 4096 saves the 4096 bytes at offset 4096. Growing saves no bytes, only
  // old_size, which the revert truncates back to.
  RecordUndo(f, std::min(size, old_size), std::max<sqlite3_int64>(0, old_size - size));
  return Real(f)->pMethods->xTruncate(Real(f), size);
}

int ShimSync(sqlite3_file* f, int /*flags*/) {
  if (int rc = Enter(IoKind::kSync); rc != SQLITE_OK) return rc;
  // What a cut of the power keeps is this shim's bookkeeping, not the real disk's: waiting for
  // the disk would only make thousands of runs slow.
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A synced file's changes survive a cut, so its undo entries are dropped.
  if (const char* path = PathOf(f)) {
    s.unsynced.erase(path);
    const std::string_view name(path);
    if (name.size() > 4 && name.substr(name.size() - 4) == "-wal") ++s.log_syncs;
  }
  return SQLITE_OK;
}

int ShimFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}

int ShimLock(sqlite3_file* f, int level) {
  if (int rc = Enter(IoKind::kLock); rc != SQLITE_OK) return rc;
  return Real(f)->pMethods->xLock(Real(f), level);
}

// Releasing a lock is not counted, so unlocking after an injected failure always reaches the real
// file.
int ShimUnlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }

int ShimCheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}

int ShimFileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}

int ShimSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }

int ShimDeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}

int ShimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}

int ShimShmLock(sqlite3_file* f, int offset, int n, int flags) {
  // Taking a lock counts; giving one back never fails.
  if (flags & SQLITE_SHM_LOCK) {
    if (int rc = Enter(IoKind::kLock); rc != SQLITE_OK) return rc;
  }
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}

void ShimShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }

int ShimShmUnmap(sqlite3_file* f, int delete_flag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), delete_flag);
}

int ShimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}

int ShimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

const sqlite3_io_methods kShimMethods = {
    3,
    ShimClose,
    ShimRead,
    ShimWrite,
    ShimTruncate,
    ShimSync,
    ShimFileSize,
    ShimLock,
    ShimUnlock,
    ShimCheckReservedLock,
    ShimFileControl,
    ShimSectorSize,
    ShimDeviceCharacteristics,
    ShimShmMap,
    ShimShmLock,
    ShimShmBarrier,
    ShimShmUnmap,
    ShimFetch,
    ShimUnfetch,
};

// The real file is placed in the bytes right after ShimFile, and the open itself is not counted.
// When the real open leaves no methods, none are set here either, so SQLite treats the file as not
// opened and will not call ShimClose on it.
int ShimOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  auto* shim = reinterpret_cast<ShimFile*>(file);
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->path = name;
  const int rc = real->xOpen(real, name, shim->real, flags, out_flags);
  file->pMethods = shim->real->pMethods != nullptr ? &kShimMethods : nullptr;
  return rc;
}

int ShimDelete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
  sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Entries for a deleted file are dropped, so a later file created under the same name is not
    // reverted with the old file's bytes.
    s.unsynced.erase(name);
  }
  return real->xDelete(real, name, sync_dir);
}

int ShimAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  return real->xAccess(real, name, flags, out);
}

int ShimFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
  sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  return real->xFullPathname(real, name, n, out);
}

}  // namespace

FaultVfs& FaultVfs::Install() {
  static FaultVfs* vfs = [] {
    sqlite3_initialize();
    State& s = S();
    s.real = sqlite3_vfs_find(nullptr);
    // Everything the shim does not intercept is the real VFS's own.
    static sqlite3_vfs shim = *s.real;
    shim.zName = "zq-fault";
    shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + s.real->szOsFile;
    shim.pNext = nullptr;
    shim.pAppData = s.real;
    shim.xOpen = ShimOpen;
    shim.xDelete = ShimDelete;
    shim.xAccess = ShimAccess;
    shim.xFullPathname = ShimFullPathname;
    // The second argument makes the shim the default, so connections opened without naming a VFS
    // use it.
    sqlite3_vfs_register(&shim, 1);
    return new FaultVfs();
  }();
  return *vfs;
}

void FaultVfs::Fail(IoKind kind, int nth, int error) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (int& count : s.counts) count = 0;
  s.fail_kind = kind;
  s.fail_nth = nth;
  s.fail_error = error;
  s.fired = false;
}

void FaultVfs::Disarm() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.fail_nth = 0;
}

bool FaultVfs::Fired() const {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.fired;
}

int FaultVfs::Count(IoKind kind) const {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.counts[static_cast<int>(kind)];
}

int FaultVfs::LogSyncs() const {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.log_syncs;
}

void FaultVfs::CutPowerAt(int64_t nth, std::function<void(int)> on_cut, int exit_code) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.requests = 0;
  s.cut_at = nth;
  s.on_cut = std::move(on_cut);
  s.cut_exit = exit_code;
  // Writes made before arming count as already on disk; only changes after this call can be
  // undone.
  s.unsynced.clear();
}

}  // namespace zq::test
