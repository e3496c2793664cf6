#include "store/SQLiteDB.h"

#include <sqlite3.h>

#include <atomic>
#include <utility>

#include "platform/JobQueue.h"

namespace zq {

static_assert(kSqliteOk == SQLITE_OK && kSqliteError == SQLITE_ERROR && kSqliteMisuse == SQLITE_MISUSE &&
              kSqliteCorrupt == SQLITE_CORRUPT && kSqliteNotADatabase == SQLITE_NOTADB &&
              kSqliteRow == SQLITE_ROW && kSqliteDone == SQLITE_DONE);
static_assert(kOpenExisting == (SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX) &&
              kOpenExisting == 65538);
static_assert(kOpenOrCreate ==
                  (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX) &&
              kOpenOrCreate == 65542);

// ----------------------------------------------------------- Checkpointer

// Copies the log into the file from a connection of its own. SQLite would otherwise do it inside
// the commit that crosses the limit, with two syncs, holding the store's lock all the while: a
// click that saves a setting could then wait tens of milliseconds for the disk, either its own
// commit's checkpoint or the worker's. A passive checkpoint neither waits for nor blocks the
// main connection's readers and writers; SQLite's locks keep the two connections consistent.
class SQLiteDB::Checkpointer {
 public:
  Checkpointer(std::string path, int pages) : path_(std::move(path)), pages_(pages) {}
  ~Checkpointer() {
    closing_ = true;
    jobs_.reset();  // a checkpoint under way ends first
    if (conn_ != nullptr) sqlite3_close_v2(conn_);
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  void SetPages(int pages) { pages_ = pages; }
  void Wait() { jobs_->Wait(); }

  // SQLite's hook after every commit of the main connection, on the committing thread: asks for
  // one checkpoint at a time and returns.
  static int OnCommit(void* self, sqlite3* /*db*/, const char* /*name*/, int logPages) {
    auto* checkpointer = static_cast<Checkpointer*>(self);
    if (logPages >= checkpointer->pages_ && !checkpointer->requested_.exchange(true)) {
      checkpointer->jobs_->Post([checkpointer] { checkpointer->Run(); });
    }
    return SQLITE_OK;
  }

 private:
  void Run() {
    // Commits from now on ask again: their pages may come after what this copy sees.
    requested_ = false;
    if (closing_) return;
    if (conn_ == nullptr) {
      // Not created: a file that went away is no file to copy into.
      if (sqlite3_open_v2(path_.c_str(), &conn_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                          nullptr) != SQLITE_OK) {
        sqlite3_close(conn_);
        conn_ = nullptr;
        return;
      }
      // A connection finds the log at its first read; until then it has none to copy.
      sqlite3_exec(conn_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    // Should it fail (the disk full, the file busy in another process), the log keeps every
    // commit and the next commit past the limit asks again.
    sqlite3_wal_checkpoint_v2(conn_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  const std::string path_;
  std::atomic<int> pages_;
  std::atomic<bool> requested_{false};
  std::atomic<bool> closing_{false};
  sqlite3* conn_ = nullptr;  // the jobs' thread only
  std::unique_ptr<ThreadJobQueue> jobs_ = std::make_unique<ThreadJobQueue>();
};

// ---------------------------------------------------------------- SQLiteDB

SQLiteDB::SQLiteDB() = default;

SQLiteDB::~SQLiteDB() {
  if (!db_) return;
  StopCheckpointer();
  sqlite3_interrupt(db_);
  // close_v2 never fails: should a statement still be open, the connection
  // goes away with it instead of leaking.
  sqlite3_close_v2(db_);
  db_ = nullptr;
  wal_ = false;
}

bool SQLiteDB::Open(const std::string& path, int flags) {
  if (db_) {
    sqlite3_interrupt(db_);
    if (!Close()) return false;
  }
  if (path.empty()) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);  // the half-open handle, if any (null is harmless)
    return false;
  }
  db_ = db;
  wal_ = false;
  // Until the file is known to take the log (UseWriteAheadLog), a rollback journal is only safe
  // from power cuts with full syncs. The pragma touches no file.
  sqlite3_exec(db_, "PRAGMA synchronous = FULL; ", nullptr, nullptr, nullptr);
  // Another process reading the file (a backup, the sqlite3 shell) holds its lock for a moment;
  // waiting that moment out keeps a setting from being dropped with "database is locked".
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return true;
}

bool SQLiteDB::UseWriteAheadLog() {
  if (!db_) return false;
  if (wal_) return true;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    wal_ = mode != nullptr && sqlite3_stricmp(mode, "wal") == 0;
  }
  sqlite3_finalize(stmt);
  // NORMAL syncs the log only when it is copied into the file: a commit no longer waits for the
  // disk, and the log's checksums let SQLite drop a half-written tail after a power cut.
  if (wal_) {
    sqlite3_exec(db_, "PRAGMA synchronous = NORMAL; ", nullptr, nullptr, nullptr);
    StartCheckpointer();
  }
  return wal_;
}

void SQLiteDB::StartCheckpointer() {
  const char* path = sqlite3_db_filename(db_, "main");
  if (path == nullptr || *path == '\0') return;  // a database in memory has no log
  checkpointer_ = std::make_unique<Checkpointer>(path, checkpointPages_);
  // Takes the place of SQLite's own checkpoint inside the commit.
  sqlite3_wal_hook(db_, &Checkpointer::OnCommit, checkpointer_.get());
}

void SQLiteDB::StopCheckpointer() {
  if (!checkpointer_) return;
  sqlite3_wal_hook(db_, nullptr, nullptr);
  checkpointer_.reset();
}

void SQLiteDB::SetCheckpointPages(int pages) {
  checkpointPages_ = pages;
  if (checkpointer_) checkpointer_->SetPages(pages);
}

void SQLiteDB::WaitForCheckpoints() {
  if (checkpointer_) checkpointer_->Wait();
}

bool SQLiteDB::IsReadOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

void SQLiteDB::SetBusyTimeout(int milliseconds) {
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

bool SQLiteDB::Close() {
  if (!db_) return true;
  // The checkpointer's connection goes first: closing the last connection copies the log into
  // the file and removes it.
  const bool checkpointing = checkpointer_ != nullptr;
  StopCheckpointer();
  if (sqlite3_close(db_) != SQLITE_OK) {
    if (checkpointing) StartCheckpointer();
    return false;
  }
  db_ = nullptr;
  wal_ = false;
  return true;
}

int SQLiteDB::Prepare(SQLiteStatement& stmt, const char* sql, int length) {
  stmt.Finalize();
  if (!db_ || !sql) return SQLITE_MISUSE;
  return sqlite3_prepare_v2(db_, sql, length, &stmt.stmt_, nullptr);
}

int SQLiteDB::Execute(const char* sql) {
  if (!db_ || !sql) return SQLITE_MISUSE;
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int64_t SQLiteDB::LastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : -1; }

bool SQLiteDB::InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

std::string SQLiteDB::LastError() const {
  return db_ ? std::string(sqlite3_errmsg(db_)) : std::string("no connection");
}

// --------------------------------------------------------- SQLiteStatement

SQLiteStatement::~SQLiteStatement() { Finalize(); }

int SQLiteStatement::BindInt(int index, int value) {
  return stmt_ ? sqlite3_bind_int(stmt_, index, value) : SQLITE_MISUSE;
}

int SQLiteStatement::BindText(int index, const char* bytes, int length) {
  if (!stmt_) return SQLITE_MISUSE;
  // A null pointer would bind NULL; an empty text must stay an empty text.
  return sqlite3_bind_text(stmt_, index, bytes ? bytes : "", bytes ? length : 0, SQLITE_STATIC);
}

int SQLiteStatement::Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }

int SQLiteStatement::ColumnInt(int column) const {
  return stmt_ ? sqlite3_column_int(stmt_, column) : 0;
}

const char* SQLiteStatement::ColumnText(int column) const {
  if (!stmt_) return nullptr;
  return reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
}

std::string SQLiteStatement::ColumnString(int column) const {
  const char* text = ColumnText(column);
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int SQLiteStatement::Finalize() {
  if (!stmt_) return SQLITE_OK;
  // sqlite3_finalize frees the statement whatever it returns (a non-zero
  // code only repeats the last step's error), so the handle is dropped in
  // every case; keeping it would finalize freed memory later.
  const int rc = sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  return rc;
}

// --------------------------------------------------- SQLiteAutoTransaction

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* db) : db_(db) {
  if (!db_) return;
  if (db_->IsOpen()) {
    // Inside another transaction this one is part of it: a BEGIN would fail and its END would
    // commit the outer work half done.
    nested_ = db_->InTransaction();
    if (!nested_) db_->Execute("BEGIN IMMEDIATE");
  }
  active_ = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
  if (active_ && !nested_ && db_ && db_->IsOpen()) db_->Execute("END");
  active_ = false;
}

bool SQLiteAutoTransaction::Begin() {
  if (!db_ || active_) return false;
  active_ = true;
  if (!db_->IsOpen()) return false;
  nested_ = db_->InTransaction();
  if (nested_) return true;
  return db_->Execute("BEGIN IMMEDIATE") == SQLITE_OK;
}

bool SQLiteAutoTransaction::Commit() {
  if (!db_) return false;
  active_ = false;
  if (!db_->IsOpen()) return false;
  if (nested_) {
    // The outer transaction commits; true while it is still there to do so.
    nested_ = false;
    return db_->InTransaction();
  }
  return db_->Execute("END") == SQLITE_OK;
}

bool SQLiteAutoTransaction::Rollback() {
  if (!db_) return false;
  const bool wasActive = active_;
  active_ = false;
  if (!db_->IsOpen()) return false;
  if (nested_) {
    // Undoing is the outer transaction's: its operation sees this one's failure.
    nested_ = false;
    return true;
  }
  // SQLite undoes a transaction by itself after some errors (a full disk,
  // an I/O error); ROLLBACK then has nothing left to do.
  if (wasActive || db_->InTransaction()) db_->Execute("ROLLBACK");
  return !db_->InTransaction();
}

}  // namespace zq
