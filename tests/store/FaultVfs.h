#pragma once
// A file system for SQLite that passes every call on to the default one and,
// when asked, fails one of them or cuts the power.
//
// Installed as the process's default VFS, so the store under test uses it
// without knowing. Two uses:
//   - Fail(kind, n, error): the n-th read, write, sync or lock request from
//     now on answers `error` (once); Fired() tells whether the operation made
//     that many requests at all.
//   - CutPowerAt(n, ...): keeps, for every file, the bytes that writes since
//     its last sync replaced; at the n-th request of any kind it puts those
//     bytes back (everything not yet synced is lost, as in a power cut),
//     reports the number of completed log syncs and ends the process at once.
//
// A sync is counted but not passed on to the disk: what survives a power cut
// is the shim's bookkeeping, and no test relies on the real disk's cache.
// Counters are per process; a test that forks uses its own copy in the child.

#include <cstdint>
#include <functional>

namespace zq::test {

enum class IoKind { kRead, kWrite, kSync, kLock };

class FaultVfs {
 public:
  // Registers the shim as the default VFS on first use.
  static FaultVfs& Install();

  // Counts requests from zero and fails the n-th of `kind` (1-based) with
  // `error` (an SQLite result code such as SQLITE_IOERR_WRITE, SQLITE_FULL,
  // SQLITE_BUSY).
  void Fail(IoKind kind, int nth, int error);
  // No failure armed; counters keep running.
  void Disarm();
  bool Fired() const;
  int Count(IoKind kind) const;
  // Completed syncs of write-ahead logs ("-wal" files) since Install: a commit to the log is
  // safe from a power cut once the log has been synced after it, whatever the database file's
  // own syncs (a checkpoint on another thread syncs the file without the newest commits).
  int LogSyncs() const;

  // At the n-th request of any kind from now: unsynced writes are undone,
  // `on_cut(completed log syncs)` runs, and the process ends with _exit(exit_code).
  void CutPowerAt(int64_t nth, std::function<void(int)> on_cut, int exit_code);

 private:
  FaultVfs() = default;
};

}  // namespace zq::test
