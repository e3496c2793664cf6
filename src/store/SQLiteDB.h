#pragma once
// Thin wrappers over the SQLite 3 C API: a connection, a prepared statement
// and a transaction. They return SQLite's own result codes and never throw;
// without a connection or a statement every call answers SQLITE_MISUSE (21),
// so that a store whose file could not be opened fails softly everywhere.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zq {

// SQLite result codes the store looks at (same values as in sqlite3.h).
inline constexpr int kSqliteOk = 0;
inline constexpr int kSqliteError = 1;
inline constexpr int kSqliteCorrupt = 11;
inline constexpr int kSqliteNotADatabase = 26;
inline constexpr int kSqliteMisuse = 21;
inline constexpr int kSqliteRow = 100;
inline constexpr int kSqliteDone = 101;

// Open flags: read-write with serialised threading, and the same plus create.
inline constexpr int kOpenExisting = 0x00000002 | 0x00010000;               // 65538
inline constexpr int kOpenOrCreate = 0x00000002 | 0x00000004 | 0x00010000;  // 65542

// The step results that count as success for a table operation.
inline bool StepSucceeded(int rc) {
  return rc == kSqliteOk || rc == kSqliteRow || rc == kSqliteDone;
}

class SQLiteStatement;

// How long a statement waits for another process's lock on the file before it fails: long
// enough to outlast a backup or another program's short transaction, short enough that a change
// made on the UI thread never freezes the window for long.
inline constexpr int kBusyTimeoutMs = 2000;

class SQLiteDB {
 public:
  SQLiteDB();
  virtual ~SQLiteDB();
  SQLiteDB(const SQLiteDB&) = delete;
  SQLiteDB& operator=(const SQLiteDB&) = delete;

  // Opens (or, with kOpenOrCreate, creates) the file at a UTF-8 path. An
  // open connection is closed first. The connection starts with full syncs,
  // which keep a rollback journal safe from power cuts; UseWriteAheadLog
  // switches to the cheaper and equally safe log once the file is known to
  // be a database.
  bool Open(const std::string& path, int flags);
  // Puts the file in write-ahead-log mode with synchronous NORMAL: a commit
  // is one append to the log and survives a crash of the process; a power cut
  // may lose the last commits but never leaves the file inconsistent. The log
  // is copied into the file off the committing thread (SetCheckpointPages). True
  // when the log is in use. Where it cannot be (a read-only file, another
  // process holding the file, a file system without shared memory) the
  // rollback journal with full syncs stays, and a later call tries again.
  bool UseWriteAheadLog();
  bool IsWriteAheadLog() const { return wal_; }
  // With the log in use, its pages are copied into the file (a checkpoint, which syncs both)
  // once it holds `pages` or more: on a thread of its own, over a second connection, so that
  // neither the committing thread nor a thread waiting for the store behind it waits for the
  // disk. 1000 pages (SQLite's own limit) until this is called.
  void SetCheckpointPages(int pages);
  // Returns once every checkpoint asked for so far has run.
  void WaitForCheckpoints();
  // True when SQLite opened the file for reading only (its permissions).
  bool IsReadOnly() const;
  // How long statements wait for another process's lock; 0 fails at once.
  void SetBusyTimeout(int milliseconds);
  // False, keeping the handle, when SQLite refuses (a statement is still
  // open); true when there was nothing to close.
  bool Close();
  bool IsOpen() const { return db_ != nullptr; }

  // Prepares `sql` into `stmt`, finalizing whatever `stmt` held. A negative
  // length reads the text up to its terminator.
  int Prepare(SQLiteStatement& stmt, const char* sql, int length = -1);
  int Execute(const char* sql);
  // -1 without a connection.
  int64_t LastInsertRowId() const;
  // True while an explicit transaction is open on the connection.
  bool InTransaction() const;
  // SQLite's message for the last failure, for diagnostics.
  std::string LastError() const;

  // The raw handle, for tools and tests that need a pragma the wrapper does
  // not offer. Null when closed.
  sqlite3* Handle() const { return db_; }

 private:
  static constexpr int kDefaultCheckpointPages = 1000;
  class Checkpointer;
  void StartCheckpointer();
  void StopCheckpointer();

  sqlite3* db_ = nullptr;
  bool wal_ = false;
  int checkpointPages_ = kDefaultCheckpointPages;
  std::unique_ptr<Checkpointer> checkpointer_;
};

class SQLiteStatement {
 public:
  SQLiteStatement() = default;
  virtual ~SQLiteStatement();
  SQLiteStatement(const SQLiteStatement&) = delete;
  SQLiteStatement& operator=(const SQLiteStatement&) = delete;

  int BindInt(int index, int value);
  // Binds without copying: the bytes must stay alive until the statement
  // has been stepped.
  int BindText(int index, const char* bytes, int length);
  int BindText(int index, std::string_view text) {
    return BindText(index, text.data(), static_cast<int>(text.size()));
  }
  int Step();
  int ColumnInt(int column) const;
  // Null without a statement or for a NULL column.
  const char* ColumnText(int column) const;
  // The column's text with its full byte length; empty for NULL.
  std::string ColumnString(int column) const;
  int Finalize();
  bool IsPrepared() const { return stmt_ != nullptr; }

 private:
  friend class SQLiteDB;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN on construction, END (commit) on destruction while active. Rollback
// is there for operations that must leave the table as it was when a later
// statement of theirs fails.
//
// Every transaction of the store writes, so BEGIN takes the write lock at
// once (IMMEDIATE): waiting for another process happens there, under the busy
// timeout, instead of in the middle of the work, where SQLite could only
// answer "busy" without waiting. Constructed while the connection is already
// inside a transaction, it joins that one: the outer transaction commits or
// undoes the work as a whole.
class SQLiteAutoTransaction {
 public:
  explicit SQLiteAutoTransaction(SQLiteDB* db);
  virtual ~SQLiteAutoTransaction();
  SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
  SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;

  bool Begin();
  bool Commit();
  // Undoes everything since BEGIN. Also runs when a failed END left the
  // connection inside the transaction, so that nothing stays uncommitted.
  bool Rollback();
  bool IsActive() const { return active_; }

 private:
  SQLiteDB* db_;
  bool active_ = false;
  bool nested_ = false;  // part of a transaction begun elsewhere
};

}  // namespace zq
