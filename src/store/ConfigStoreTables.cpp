// ConfigStore: the button assignment and macro tables.

#include "store/ConfigStore.h"

namespace zq {
namespace {

// Five values bound by InsertMacroLocked in this order; macro_id is left to SQLite and read back
// through LastInsertRowId.
constexpr const char* kInsertMacro =
    "INSERT INTO t_macro_data(name, play_type, play_times, delay_type, delay_time) "
    "VALUES (?, ?, ?, ?, ?);";
// The first value is the macro id the caller passes, which in ReplaceMacroRecords overrides the
// record's own macro_id field.
constexpr const char* kInsertMacroRecord =
    "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
    "VALUES (?, ?, ?, ?, ?, ?);";

// "SELECT *" reads the columns in table order, column 0 being the row id.
void ReadAssignment(const SQLiteStatement& stmt, ButtonAssignment& a) {
  // Columns 1 to 10 follow the same order in which StoreAssignmentLocked's INSERT lists them, so a
  // column added or moved in the table shifts every index after it.
  a.key_id = stmt.ColumnInt(0);
  a.profile = stmt.ColumnInt(1);
  a.fn_layer = stmt.ColumnInt(2);
  a.key_code = stmt.ColumnInt(3);
  a.layout_value = stmt.ColumnInt(4);
  a.layout_desc = stmt.ColumnString(5);
  a.macro_type = stmt.ColumnInt(6);
  a.macro_value = stmt.ColumnInt(7);
  a.macro_value2 = stmt.ColumnInt(8);
  a.macro_value3 = stmt.ColumnInt(9);
  a.macro_desc = stmt.ColumnString(10);
}

// Columns 1 to 5 match the order of kInsertMacro; column 0 is the macro id SQLite assigned.
void ReadMacro(const SQLiteStatement& stmt, Macro& m) {
  m.macro_id = stmt.ColumnInt(0);
  m.name = stmt.ColumnString(1);
  m.play_type = stmt.ColumnInt(2);
  m.play_times = stmt.ColumnInt(3);
  m.delay_type = stmt.ColumnInt(4);
  m.delay_time = stmt.ColumnInt(5);
}

// Columns 1 to 6 match the order of kInsertMacroRecord; column 0 is the record's own row id.
void ReadMacroRecord(const SQLiteStatement& stmt, MacroRecord& r) {
  r.record_id = stmt.ColumnInt(0);
  r.macro_id = stmt.ColumnInt(1);
  r.type = stmt.ColumnInt(2);
  r.record_index = stmt.ColumnInt(3);
  r.desc = stmt.ColumnString(4);
  r.value = stmt.ColumnInt(5);
  r.delay_time = stmt.ColumnInt(6);
}

}  // namespace

// Runs a statement whose only parameter is one id. The caller must already hold the lock from
// Enter; inside a transaction this is just one step of the caller's unit.
bool ConfigStore::ExecuteWrite(const char* sql, int id) {
  SQLiteStatement stmt;
  db_.Prepare(stmt, sql);
  stmt.BindInt(1, id);
  return StepSucceeded(stmt.Step());
}

// -------------------------------------------------------- button assignments

int ConfigStore::SaveAssignment(const ButtonAssignment& a) {
  auto guard = Enter();
  // The delete and the insert are one unit: an insert that fails (a full
  // disk) must not leave the position without the function it had.
  SQLiteAutoTransaction transaction(&db_);
  if (!Began(transaction)) return 0;
  // The result is the new row id, 0 for a record that only removes its row, or -1 on failure.
  const int id = StoreAssignmentLocked(a);
  // A removal whose delete succeeded is complete, so it is committed. For example, with
  // macro_value 0 and macro_value2 0, the row is deleted, committed, and 0 is returned.
  if (id == 0) {
    Finish(transaction, true);
    return 0;
  }
  // For -1, Finish rolls back the delete as well, so the old row stays and the caller gets 0.
  return Finish(transaction, id > 0) ? id : 0;
}

// Opens no transaction of its own. Deleting first keeps at most one row per profile, layer and
// position, because the insert then always lands on an empty slot.
int ConfigStore::StoreAssignmentLocked(const ButtonAssignment& a) {
  SQLiteStatement stmt;
  db_.Prepare(stmt,
              "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
  stmt.BindInt(1, a.profile);
  stmt.BindInt(2, a.fn_layer);
  stmt.BindInt(3, a.key_code);
  const bool deleted = StepSucceeded(stmt.Step());
  stmt.Finalize();
  // Returning before the insert keeps it from running on its own after SQLite may already have
  // rolled the caller's transaction back.
  if (!deleted) return -1;
  // Both values 0: the position goes back to its default function.
  if (a.macro_value == 0 && a.macro_value2 == 0) return 0;
  db_.Prepare(stmt,
              "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, "
              "layout_desc, macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
  stmt.BindInt(1, a.profile);
  stmt.BindInt(2, a.fn_layer);
  stmt.BindInt(3, a.key_code);
  stmt.BindInt(4, a.layout_value);
  stmt.BindText(5, a.layout_desc);
  stmt.BindInt(6, a.macro_type);
  stmt.BindInt(7, a.macro_value);
  stmt.BindInt(8, a.macro_value2);
  stmt.BindInt(9, a.macro_value3);
  stmt.BindText(10, a.macro_desc);
  // LastInsertRowId is read only after a successful step. An id that does not come out positive
  // also counts as a failure, so callers can tell it from the 0 of a removal.
  const int id = StepSucceeded(stmt.Step()) ? static_cast<int>(db_.LastInsertRowId()) : -1;
  return id > 0 ? id : -1;
}

bool ConfigStore::GetAssignment(int profile, int key_code, ButtonAssignment& assignment) {
  auto guard = Enter();
  SQLiteStatement stmt;
  db_.Prepare(stmt,
              "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
  stmt.BindInt(1, profile);
  // The layer is fixed at 0, so rows on other layers are never returned here.
  stmt.BindInt(2, 0);
  stmt.BindInt(3, key_code);
  // No row, or a failed step, returns false and leaves `assignment` as it was.
  if (stmt.Step() != kSqliteRow) return false;
  ReadAssignment(stmt, assignment);
  return true;
}

bool ConfigStore::SetAssignmentDescription(int profile, int key_code,
                                           const std::string& description) {
  auto guard = Enter();
  SQLiteStatement stmt;
  db_.Prepare(stmt,
              "UPDATE t_key_macro_data SET macro_desc = ? WHERE profile = ? and fn_layer = ? and "
              "key_code = ?");
  stmt.BindText(1, description);
  stmt.BindInt(2, profile);
  // Only the layer-0 row of this position is updated.
  stmt.BindInt(3, 0);
  stmt.BindInt(4, key_code);
  return StepSucceeded(stmt.Step());
}

int ConfigStore::ListAssignments(int profile, std::vector<ButtonAssignment>& assignments) {
  auto guard = Enter();
  assignments.clear();
  SQLiteStatement stmt;
  db_.Prepare(stmt, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?");
  stmt.BindInt(1, profile);
  // Layer 0 only; ReplaceProfileContent and DeleteProfileAssignments act on every layer.
  stmt.BindInt(2, 0);
  int rc;
  while ((rc = stmt.Step()) == kSqliteRow) ReadAssignment(stmt, assignments.emplace_back());
  // A scan cut short (a failed read) is a failure, not a shorter list: the mouse would get a
  // profile with functions missing.
  if (rc != kSqliteDone) assignments.clear();
  // An empty profile and a failed scan both return 0.
  return static_cast<int>(assignments.size());
}

bool ConfigStore::DeleteProfileAssignments(int profile) {
  auto guard = Enter();
  // Removes the profile's rows on every layer, outside any transaction.
  return ExecuteWrite("DELETE FROM t_key_macro_data WHERE profile = ?", profile);
}

bool ConfigStore::ReplaceProfileContent(
    int profile, const std::vector<ButtonAssignment>& assignments,
    const std::vector<std::pair<std::string, std::string>>& values) {
  auto guard = Enter();
  SQLiteAutoTransaction transaction(&db_);
  if (!Began(transaction)) return false;
  // The delete clears every layer first. An entry that only removes its row therefore adds nothing
  // and still counts as success through >= 0. A later entry with the same layer and position
  // replaces an earlier one.
  bool ok = ExecuteWrite("DELETE FROM t_key_macro_data WHERE profile = ?", profile);
  for (size_t i = 0; ok && i < assignments.size(); ++i) {
    ButtonAssignment a = assignments[i];
    a.profile = profile;
    ok = StoreAssignmentLocked(a) >= 0;
  }
  for (size_t i = 0; ok && i < values.size(); ++i) {
    // SetConfigLocked only updates rows that already exist, so keys the profile lacks add nothing.
    ok = SetConfigLocked(profile, values[i].first, values[i].second);
  }
  // Any failure, including the first delete, rolls everything back, and the profile keeps its old
  // assignments and keys.
  return Finish(transaction, ok);
}

// -------------------------------------------------------------------- macros

int ConfigStore::InsertMacroLocked(const std::string& name, int play_type, int play_times,
                                   int delay_type, int delay_time) {
  SQLiteStatement stmt;
  db_.Prepare(stmt, kInsertMacro);
  stmt.BindText(1, name);
  stmt.BindInt(2, play_type);
  stmt.BindInt(3, play_times);
  stmt.BindInt(4, delay_type);
  stmt.BindInt(5, delay_time);
  // The last row id stays that of an earlier insert when this one fails, so
  // it is read only after a successful step.
  return StepSucceeded(stmt.Step()) ? static_cast<int>(db_.LastInsertRowId()) : 0;
}

int ConfigStore::CreateMacro(const std::string& name) {
  auto guard = Enter();
  // The defaults are bound in kInsertMacro order: play_type 0, play_times 1, delay_type 1,
  // delay_time 0.
  return InsertMacroLocked(name, 0, 1, 1, 0);
}

int ConfigStore::InsertMacro(const Macro& m) {
  auto guard = Enter();
  // m.macro_id is not used; the macro always gets a new id.
  return InsertMacroLocked(m.name, m.play_type, m.play_times, m.delay_type, m.delay_time);
}

bool ConfigStore::SetMacroName(int macro_id, const std::string& name) {
  auto guard = Enter();
  SQLiteStatement stmt;
  db_.Prepare(stmt, "UPDATE t_macro_data SET name = ? WHERE macro_id = ?");
  stmt.BindText(1, name);
  stmt.BindInt(2, macro_id);
  return StepSucceeded(stmt.Step());
}

bool ConfigStore::UpdateMacro(const Macro& m) {
  auto guard = Enter();
  SQLiteStatement stmt;
  db_.Prepare(stmt,
              "UPDATE t_macro_data SET name = ?, play_type = ?, play_times = ?, delay_type = "
              "?,delay_time = ? WHERE macro_id = ?");
  stmt.BindText(1, m.name);
  stmt.BindInt(2, m.play_type);
  stmt.BindInt(3, m.play_times);
  stmt.BindInt(4, m.delay_type);
  stmt.BindInt(5, m.delay_time);
  // macro_id is bound last, as the WHERE parameter, after the five values it replaces.
  stmt.BindInt(6, m.macro_id);
  return StepSucceeded(stmt.Step());
}

bool ConfigStore::GetMacro(int macro_id, Macro& macro) {
  auto guard = Enter();
  SQLiteStatement stmt;
  db_.Prepare(stmt, "SELECT * FROM t_macro_data WHERE macro_id = ?");
  stmt.BindInt(1, macro_id);
  // A missing macro returns false and leaves `macro` as it was.
  if (stmt.Step() != kSqliteRow) return false;
  ReadMacro(stmt, macro);
  return true;
}

int ConfigStore::ListMacros(std::vector<Macro>& macros) {
  auto guard = Enter();
  macros.clear();
  SQLiteStatement stmt;
  db_.Prepare(stmt, "SELECT * FROM t_macro_data");
  int rc;
  while ((rc = stmt.Step()) == kSqliteRow) ReadMacro(stmt, macros.emplace_back());
  // A macro's place in the list is its number in the mouse: a list cut short by a failed read
  // must not pass for the whole.
  if (rc != kSqliteDone) macros.clear();
  // An empty table and a failed scan both return 0.
  return static_cast<int>(macros.size());
}

bool ConfigStore::RemoveMacro(int macro_id) {
  auto guard = Enter();
  // Items without their macro would never be reached again; the macro and
  // its items go together or both stay.
  SQLiteAutoTransaction transaction(&db_);
  if (!Began(transaction)) return false;
  // The && lets the items' delete run only after the macro's delete succeeded. Otherwise, after a
  // rollback by SQLite, it would be committed on its own.
  const bool ok = ExecuteWrite("DELETE FROM t_macro_data WHERE macro_id = ?", macro_id) &&
                  ExecuteWrite("DELETE FROM t_macrorecord WHERE macro_id = ?", macro_id);
  return Finish(transaction, ok);
}

bool ConfigStore::InsertMacroRecordLocked(const MacroRecord& r, int macro_id) {
  SQLiteStatement stmt;
  db_.Prepare(stmt, kInsertMacroRecord);
  stmt.BindInt(1, macro_id);
  stmt.BindInt(2, r.type);
  stmt.BindInt(3, r.record_index);
  stmt.BindText(4, r.desc);
  stmt.BindInt(5, r.value);
  stmt.BindInt(6, r.delay_time);
  return StepSucceeded(stmt.Step());
}

int ConfigStore::AddMacroRecord(const MacroRecord& record) {
  auto guard = Enter();
  // The record's own macro_id is used, and the row id is read only after the insert succeeded; 0
  // on failure.
  if (!InsertMacroRecordLocked(record, record.macro_id)) return 0;
  return static_cast<int>(db_.LastInsertRowId());
}

bool ConfigStore::AddMacroRecords(const std::vector<MacroRecord>& records) {
  auto guard = Enter();
  // One BEGIN/END pair for the whole macro; a macro half stored would play
  // differently from the one the user saved, so a failure undoes it all.
  SQLiteAutoTransaction transaction(&db_);
  if (!Began(transaction)) return false;
  bool ok = true;
  for (const MacroRecord& record : records) {
    // Each record is stored under its own macro_id, so one call may add items to several macros.
    // An empty list commits an empty transaction and returns true.
    if (!InsertMacroRecordLocked(record, record.macro_id)) {
      ok = false;
      break;
    }
  }
  return Finish(transaction, ok);
}

bool ConfigStore::ReplaceMacroRecords(int macro_id, const std::vector<MacroRecord>& records) {
  auto guard = Enter();
  SQLiteAutoTransaction transaction(&db_);
  if (!Began(transaction)) return false;
  // The macro_id argument overrides each record's field. An empty list just clears the macro's
  // items, inside the transaction.
  bool ok = ExecuteWrite("DELETE FROM t_macrorecord WHERE macro_id = ?", macro_id);
  for (size_t i = 0; ok && i < records.size(); ++i) {
    ok = InsertMacroRecordLocked(records[i], macro_id);
  }
  return Finish(transaction, ok);
}

int ConfigStore::ListMacroRecords(int macro_id, std::vector<MacroRecord>& records) {
  auto guard = Enter();
  records.clear();
  SQLiteStatement stmt;
  db_.Prepare(stmt, "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC");
  stmt.BindInt(1, macro_id);
  int rc;
  while ((rc = stmt.Step()) == kSqliteRow) ReadMacroRecord(stmt, records.emplace_back());
  if (rc != kSqliteDone) records.clear();  // half a macro plays differently
  return static_cast<int>(records.size());
}

bool ConfigStore::DeleteMacroRecords(int macro_id) {
  auto guard = Enter();
  // Runs without a transaction and leaves the macro's own row in place; RemoveMacro removes both
  // together.
  return ExecuteWrite("DELETE FROM t_macrorecord WHERE macro_id = ?", macro_id);
}

}  // namespace zq
