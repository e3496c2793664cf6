#include "store/ConfigStore.h"

#include <unistd.h>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "store/Schema.h"

namespace zq {
namespace {

// The tables the program works on; a file that lacks one of them gets the
// schema's CREATE statements (they leave existing tables alone).
constexpr const char* kCountOwnTables =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('t_configdata', "
    "'t_profile_data', 't_key_macro_data', 't_key_otherdata', 't_macro_data', "
    "'t_macrorecord', 't_light_data', 't_key_light_data')";
constexpr int kOwnTableCount = 8;

// What quick_check's report means. It reports pages it could not read in its text ("Page 2:
// unable to get the page. error code=266") instead of failing; a read that failed for a reason
// other than damage (an I/O error, a lock) says nothing about the file, and refusing a sound
// file for it would lose the user's settings for the run.
int DamageCode(const std::string& report) {
  constexpr std::string_view kCode = "error code=";
  for (size_t at = report.find(kCode); at != std::string::npos;
       at = report.find(kCode, at + kCode.size())) {
    const int code = ParseDecimal(report.substr(at + kCode.size()));
    const int primary = code & 0xff;
    if (primary != kSqliteCorrupt && primary != kSqliteNotADatabase) return code;
  }
  return kSqliteCorrupt;
}

}  // namespace

ConfigStore::~ConfigStore() { CloseDatabase(); }

ConfigStore& ConfigStore::Instance() {
  // Never destroyed: the program may end while the device worker is still
  // inside a store call, and a destroyed lock would then be used after its
  // end. Every write is in the database's files (the file and its log) when
  // its call returns, and the next open takes the log in, so nothing depends
  // on closing the connection at exit.
  static ConfigStore* store = new ConfigStore();
  return *store;
}

std::string ConfigStore::DatabasePathFor(const std::string& data_folder, const std::string& name) {
  std::string path = data_folder;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path + "db/" + name + "_data_kvr.db";
}

// ------------------------------------------------------------------ the file

bool ConfigStore::OpenDatabase(const std::string& data_folder, const std::string& name) {
  Guard guard(lock_);
  path_ = DatabasePathFor(data_folder, name);
  // A connection to another device model's file is not the one asked for.
  if (db_.IsOpen() && open_path_ != path_) {
    if (!db_.Close()) {
      opened_ = false;
      return false;
    }
    open_path_.clear();
  }
  bool ok = false;
  if (FileExists(path_)) {
    ok = db_.IsOpen() || OpenExisting();
  } else {
    bool created = false;
    ok = CreateSchemaLocked(created);
  }
  if (!ok) Log(LogLevel::Warning, "settings database %s could not be opened", path_);
  opened_ = ok;
  if (!ok) check_pending_ = false;
  return ok;
}

bool ConfigStore::OpenExisting() {
  if (!db_.Open(path_, kOpenExisting)) return false;
  open_path_ = path_;
  switch (CheckFile()) {
    case FileCheck::kUsable:
      return true;
    case FileCheck::kNotADatabase:
      // Nothing was written to it: the user may still rescue what it holds.
      db_.Close();
      open_path_.clear();
      return false;
    case FileCheck::kUnsettled:
      // Another process holds the file, or the disk failed a read: the file is still ours. Not
      // waiting here keeps the window from freezing at start-up; the next operation looks again.
      Log(LogLevel::Info, "settings database %s cannot be read yet: %s", path_, db_.LastError());
      check_pending_ = true;
      return true;
  }
  return false;
}

ConfigStore::FileCheck ConfigStore::CheckFile() {
  // Asked without waiting for another process's lock: a busy file is settled by a later look.
  db_.SetBusyTimeout(0);
  FileCheck result = FileCheck::kUnsettled;
  SQLiteStatement probe;
  // Opening succeeds on any file; reading every page tells whether it is a database at all and
  // whether it is whole. quick_check reads without writing, so a file found damaged stays as it
  // was, and a small settings file takes a moment only.
  // Preparing reads the schema, so a file that is no database fails here already.
  int rc = db_.Prepare(probe, "PRAGMA quick_check(1)");
  if (rc == kSqliteOk) rc = probe.Step();
  std::string damage;
  if (rc == kSqliteRow && probe.ColumnString(0) != "ok") {
    damage = probe.ColumnString(0);
    rc = DamageCode(damage);
  }
  int tables = 0;
  if (rc == kSqliteRow) {
    rc = db_.Prepare(probe, kCountOwnTables);
    if (rc == kSqliteOk) rc = probe.Step();
    tables = probe.ColumnInt(0);
  }
  probe.Finalize();
  const int primary = rc & 0xff;
  if (primary == kSqliteNotADatabase || primary == kSqliteCorrupt) {
    Log(LogLevel::Warning, "%s is not a usable database: %s", path_,
        damage.empty() ? db_.LastError() : damage.substr(0, damage.find('\n')));
    result = FileCheck::kNotADatabase;
  } else if (rc == kSqliteRow) {
    // An empty file, as a creation that failed half-way leaves behind, gets its tables now
    // instead of failing every operation for good. A file that cannot take them or the log
    // (read-only) is still opened for reading.
    bool settled = db_.UseWriteAheadLog();
    if (tables < kOwnTableCount) settled = RunSchemaStatements() && settled;
    result = settled || db_.IsReadOnly() ? FileCheck::kUsable : FileCheck::kUnsettled;
  }
  db_.SetBusyTimeout(kBusyTimeoutMs);
  return result;
}

std::unique_lock<std::recursive_mutex> ConfigStore::Enter() {
  std::unique_lock<std::recursive_mutex> guard(lock_);
  // Never inside a transaction: the look may create tables, which needs one of its own.
  if (check_pending_ && db_.IsOpen() && !db_.InTransaction()) {
    switch (CheckFile()) {
      case FileCheck::kUsable:
        check_pending_ = false;
        break;
      case FileCheck::kNotADatabase:
        check_pending_ = false;
        db_.Close();
        open_path_.clear();
        opened_ = false;
        break;
      case FileCheck::kUnsettled:
        break;
    }
  }
  return guard;
}

bool ConfigStore::OpenAndClear(const std::string& data_folder, const std::string& name) {
  Guard guard(lock_);
  if (!OpenDatabase(data_folder, name)) return false;
  return ClearAll();
}

void ConfigStore::CloseDatabase() {
  Guard guard(lock_);
  if (!db_.Close()) return;  // a statement still open keeps the connection
  open_path_.clear();
  opened_ = false;
  check_pending_ = false;
}

bool ConfigStore::IsOpened() const {
  Guard guard(lock_);
  return opened_;
}

std::string ConfigStore::DatabasePath() const {
  Guard guard(lock_);
  return path_;
}

bool ConfigStore::CreateSchema() {
  Guard guard(lock_);
  bool created = false;
  return CreateSchemaLocked(created);
}

bool ConfigStore::CreateSchemaLocked(bool& created_file) {
  created_file = false;
  if (db_.IsOpen()) return true;
  const bool existed = FileExists(path_);
  if (!db_.Open(path_, kOpenOrCreate)) return false;
  created_file = !existed;
  // A new file starts in the log at once; should that fail, it keeps the journal with full syncs.
  db_.UseWriteAheadLog();
  if (RunSchemaStatements()) {
    open_path_ = path_;
    return true;
  }
  // A store without its tables would fail every operation while looking
  // open. The file was made just now and holds nothing, so it goes too and
  // the next start tries again from scratch.
  db_.Close();
  if (created_file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) unlink((path_ + suffix).c_str());
  }
  return false;
}

bool ConfigStore::RunSchemaStatements() {
  SQLiteAutoTransaction transaction(&db_);
  if (!Began(transaction)) return false;
  bool ok = true;
  // Stops at the first failure: after an I/O error SQLite may already have rolled the
  // transaction back, and the statements after it would each be committed on their own.
  for (const char* sql : SchemaStatements()) {
    if (db_.Execute(sql) != kSqliteOk) {
      ok = false;
      break;
    }
  }
  return Finish(transaction, ok);
}

bool ConfigStore::ClearAll() {
  auto guard = Enter();
  // One transaction, so that a reset cut short leaves the old data rather
  // than half of it. The three tables this program never creates fail to
  // prepare, which neither ends the transaction nor counts as a failure.
  SQLiteAutoTransaction transaction(&db_);
  if (!Began(transaction)) return false;
  bool ok = true;
  for (const char* sql : ClearStatements()) {
    // SQLITE_ERROR is a table this file does not have; anything else (a failed read, a full
    // disk) would leave part of the data behind, so the whole reset is undone.
    // Stops there: SQLite may have rolled the transaction back already, and the deletes after
    // it would each be committed on their own.
    const int rc = db_.Execute(sql);
    if (rc != kSqliteOk && rc != kSqliteError) {
      ok = false;
      break;
    }
  }
  return Finish(transaction, ok);
}

bool ConfigStore::Began(SQLiteAutoTransaction& transaction) {
  if (db_.InTransaction()) return true;
  transaction.Rollback();  // nothing to undo: only forgets the transaction
  return false;
}

bool ConfigStore::Finish(SQLiteAutoTransaction& transaction, bool ok) {
  if (ok && transaction.Commit()) return true;
  transaction.Rollback();
  return false;
}

// -------------------------------------------------------- configuration keys

bool ConfigStore::GetConfig(int profile, const std::string& key, std::string& value) {
  auto guard = Enter();
  value.clear();
  SQLiteStatement stmt;
  db_.Prepare(stmt, "SELECT value FROM t_configdata WHERE profile = ? and key = ?");
  stmt.BindInt(1, profile);
  stmt.BindText(2, key);
  if (stmt.Step() != kSqliteRow) return false;
  value = stmt.ColumnString(0);
  return true;
}

bool ConfigStore::SetConfig(int profile, const std::string& key, const std::string& value) {
  auto guard = Enter();
  return SetConfigLocked(profile, key, value);
}

bool ConfigStore::SetConfigLocked(int profile, const std::string& key, const std::string& value) {
  SQLiteStatement stmt;
  db_.Prepare(stmt, "UPDATE t_configdata SET value = ? WHERE profile = ? and key = ?");
  stmt.BindText(1, value);
  stmt.BindInt(2, profile);
  stmt.BindText(3, key);
  return StepSucceeded(stmt.Step());
}

int ConfigStore::GetConfigInt(int profile, const std::string& key) {
  std::string value;
  GetConfig(profile, key, value);
  return ParseDecimal(value);
}

bool ConfigStore::SetConfigInt(int profile, const std::string& key, int value) {
  return SetConfig(profile, key, FormatInt(value));
}

bool ConfigStore::InsertDefaultConfig(int profile) {
  auto guard = Enter();
  bool ok = true;
  SQLiteStatement stmt;
  for (const ConfigKeyDefault& key : DefaultConfigKeys()) {
    db_.Prepare(stmt, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);");
    stmt.BindInt(1, profile);
    stmt.BindText(2, key.name);
    stmt.BindText(3, key.new_profile);
    // Inside AddProfile's transaction a failure may already have rolled it back; the keys after
    // it would then be committed one by one for a profile that is not there.
    if (!StepSucceeded(stmt.Step())) {
      ok = false;
      break;
    }
    stmt.Finalize();
  }
  return ok;
}

void ConfigStore::SetConnectionModeProvider(ConnectionModeProvider provider) {
  Guard guard(lock_);
  connection_mode_ = std::move(provider);
}

bool ConfigStore::RestoreDefaultConfig(int profile) {
  ConnectionModeProvider provider;
  {
    Guard guard(lock_);
    provider = connection_mode_;
  }
  // Asked outside the store's lock: the device side may take locks of its
  // own, and no lock is ever taken while the store's is held.
  const int mode = provider ? provider() : -1;
  bool ok = true;
  for (const ConfigKeyDefault& key : DefaultConfigKeys()) {
    const char* text = key.RestoredFor(mode);
    if (!text) continue;
    if (!SetConfig(profile, key.name, text)) ok = false;
  }
  return ok;
}

// ------------------------------------------------------------------ profiles

int ConfigStore::AddProfile(const std::string& name, const std::string& app) {
  auto guard = Enter();
  // The profile and its keys are stored together or not at all.
  SQLiteAutoTransaction transaction(&db_);
  if (!Began(transaction)) return 0;
  SQLiteStatement stmt;
  db_.Prepare(stmt, "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);");
  stmt.BindText(1, name);
  stmt.BindInt(2, 0);
  stmt.BindText(3, app);
  stmt.BindInt(4, 0);
  const int profile = StepSucceeded(stmt.Step()) ? static_cast<int>(db_.LastInsertRowId()) : 0;
  stmt.Finalize();
  const bool ok = profile > 0 && InsertDefaultConfig(profile);
  return Finish(transaction, ok) ? profile : 0;
}

int ConfigStore::ListProfiles(std::vector<ProfileRecord>& profiles) {
  auto guard = Enter();
  profiles.clear();
  SQLiteStatement stmt;
  db_.Prepare(stmt, "SELECT * FROM t_profile_data");
  int rc;
  while ((rc = stmt.Step()) == kSqliteRow) {
    ProfileRecord record;
    record.profile = stmt.ColumnInt(0);
    record.name = stmt.ColumnString(1);
    record.status = stmt.ColumnInt(2);
    record.app = stmt.ColumnString(3);
    record.type = stmt.ColumnInt(4);
    profiles.push_back(std::move(record));
  }
  // A scan cut short (a failed read) is a failure, not a shorter list.
  if (rc != kSqliteDone) profiles.clear();
  return static_cast<int>(profiles.size());
}

bool ConfigStore::SetActiveProfile(int profile) {
  auto guard = Enter();
  // Both updates or neither: a failure between them would leave no profile
  // active.
  SQLiteAutoTransaction transaction(&db_);
  if (!Began(transaction)) return false;
  SQLiteStatement stmt;
  db_.Prepare(stmt, "UPDATE t_profile_data SET status = ?");
  stmt.BindInt(1, 0);
  // The second update only after the first: should SQLite have rolled the transaction back on
  // an I/O error, it would run on its own and leave two profiles active.
  bool ok = StepSucceeded(stmt.Step());
  if (ok) {
    db_.Prepare(stmt, "UPDATE t_profile_data SET status = ? WHERE profile = ?");
    stmt.BindInt(1, 1);
    stmt.BindInt(2, profile);
    ok = StepSucceeded(stmt.Step());
  }
  stmt.Finalize();
  return Finish(transaction, ok);
}

int ConfigStore::GetActiveProfile() {
  auto guard = Enter();
  SQLiteStatement stmt;
  db_.Prepare(stmt, "SELECT profile FROM t_profile_data WHERE status = ?");
  stmt.BindInt(1, 1);
  return stmt.Step() == kSqliteRow ? stmt.ColumnInt(0) : 0;
}

}  // namespace zq
