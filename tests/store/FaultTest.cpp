// A file that cannot be used, a full disk, a failing statement: the store
// answers false, 0 or nothing, keeps what was stored and never touches a
// file it cannot use.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <thread>

#include "StoreTestSupport.h"

namespace zq {
namespace {

using test::Rows;
using test::StoreTest;
using test::TempDir;

// Every kind of operation on a store that has no usable file.
void ExpectEverythingFailsSoftly(ConfigStore& store) {
  EXPECT_FALSE(store.IsOpened());
  // The output starts as "stale", so the check after the failed read shows that GetConfig clears
  // it instead of leaving the caller's old value.
  std::string value = "stale";
  EXPECT_FALSE(store.GetConfig(1, "dpi_index", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(store.SetConfig(1, "dpi_index", "1"));
  EXPECT_EQ(store.AddProfile("800", ""), 0);
  std::vector<ProfileRecord> profiles;
  EXPECT_EQ(store.ListProfiles(profiles), 0);
  EXPECT_FALSE(store.SetActiveProfile(1));
  EXPECT_EQ(store.GetActiveProfile(), 0);
  ButtonAssignment a;
  a.profile = 1;
  a.key_code = 1;
  a.macro_value = 5;
  EXPECT_EQ(store.SaveAssignment(a), 0);
  std::vector<ButtonAssignment> assignments;
  EXPECT_EQ(store.ListAssignments(1, assignments), 0);
  EXPECT_EQ(store.CreateMacro("m"), 0);
  EXPECT_EQ(store.AddMacroRecord({0, 1, 1, 0, "A", 65, 0}), 0);
  EXPECT_FALSE(store.AddMacroRecords({{0, 1, 1, 0, "A", 65, 0}}));
  std::vector<Macro> macros;
  EXPECT_EQ(store.ListMacros(macros), 0);
  EXPECT_FALSE(store.RemoveMacro(1));
  // ClearAll reports nothing, so it only has to return; the RestoreDefaultConfig call after it
  // must still fail.
  store.ClearAll();
  EXPECT_FALSE(store.RestoreDefaultConfig(1));
}

// Each case prepares the temp folder so that opening fails. The loop then checks four things:
// every call fails softly, a file is at the path only where file_expected says, its bytes match
// those from before the open, and no rollback journal, write-ahead log or shared-memory file was
// left beside it.
TEST(StoreOpenFailure, UnusablePathsFailSoftlyAndStayUntouched) {
  struct Case {
    const char* what;
    std::function<void(const std::string& folder, const std::string& path)> prepare;
    bool file_expected;
  };
  // Appended after a text line, so the file is not empty and does not start with SQLite's header.
  const std::string garbage(5000, 'x');
  const Case cases[] = {
      {"garbage file",
       [&](const std::string& folder, const std::string& path) {
         CreateFolderChain(folder + "db");
         std::ofstream(path, std::ios::binary) << "not a database\n" << garbage;
       },
       true},
      {"database with a damaged page",
       [](const std::string& folder, const std::string& path) {
         CreateFolderChain(folder + "db");
         {
           // The store lives only in this block, so it is gone before the file is opened again
           // below to be damaged.
           ConfigStore store;
           store.OpenDatabase(folder, "Q57");
           store.AddProfile("800", "");
         }
         // Page 2 onwards is table content; the header on page 1 stays intact, so only reading
         // the pages shows the damage.
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         // With 4096-byte pages, this writes 2000 bytes of 0xa5 over bytes 4112 to 6111, inside
         // the second page, and leaves the first page's header readable.
         file.seekp(4096 + 16);
         file << std::string(2000, '\xa5');
       },
       true},
      {"missing db folder", [](const std::string&, const std::string&) {}, false},
      {"folder at the file's path",
       [](const std::string&, const std::string& path) { CreateFolderChain(path); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const std::string folder = tmp.path() + "/";
    const std::string path = ConfigStore::DatabasePathFor(folder, "Q57");
    c.prepare(folder, path);
    // Read before the open, so the later comparison is against exactly what the case prepared,
    // including the case where nothing is there.
    const std::string before = test::ReadBytes(path);
    ConfigStore store;
    EXPECT_FALSE(store.OpenDatabase(folder, "Q57"));
    ExpectEverythingFailsSoftly(store);
    // For the missing folder nothing may be created; for a directory at the path, FileExists is
    // expected to report true.
    EXPECT_EQ(FileExists(path), c.file_expected);
    EXPECT_EQ(test::ReadBytes(path), before);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(FileExists(path + suffix));
  }
}

// Makes a file unwritable for this process, root included (where the
// permission bits alone do not stop writes, the immutable flag does).
class ReadOnlyFile {
 public:
  // Plain permission bits come first. If access() still allows writing, as it does for root, the
  // immutable flag is tried, and ok_ records whether setting it worked.
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
    chmod(path_.c_str(), 0444);
    if (access(path_.c_str(), W_OK) != 0) {
      ok_ = true;
      return;
    }
    immutable_ = SetImmutable(true);
    ok_ = immutable_;
  }
  // The flag is cleared before chmod because the kernel refuses to change the mode of an immutable
  // file, and the temp folder could not delete it either.
  ~ReadOnlyFile() {
    if (immutable_) SetImmutable(false);
    chmod(path_.c_str(), 0644);
  }
  bool ok() const { return ok_; }

 private:
  // Reads the current attribute flags and changes only FS_IMMUTABLE_FL, so other flags stay as
  // they were; returns true only if both ioctl calls succeeded.
  bool SetImmutable(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
  }
  std::string path_;
  bool ok_ = false;
  bool immutable_ = false;
};

// Writes a profile, an active profile, a macro with one record and an assignment, then closes the
// store and reopens the file read-only. Reads must work, each write must report failure, and the
// file's bytes must be unchanged after close.
TEST_F(StoreTest, ReadOnlyFileIsReadButNeverWritten) {
  ASSERT_EQ(store_.AddProfile("800", ""), 1);
  store_.SetActiveProfile(1);
  const int macro = store_.CreateMacro("m");
  store_.AddMacroRecord({0, macro, 1, 0, "A", 65, 0});
  ButtonAssignment a;
  a.profile = 1;
  a.key_code = 2;
  a.macro_value = 65;
  a.macro_desc = "old";
  ASSERT_GT(store_.SaveAssignment(a), 0);
  store_.CloseDatabase();
  // Taken after CloseDatabase, so the file holds everything written above.
  const std::string before = test::ReadBytes(DbPath());

  ReadOnlyFile read_only(DbPath());
  // Skips rather than fails where neither the mode bits nor the immutable flag can stop writes.
  if (!read_only.ok()) GTEST_SKIP() << "cannot make a file read-only here";
  ConfigStore store;
  ASSERT_TRUE(store.OpenDatabase(folder_, "Q57"));  // what is stored can still be read
  EXPECT_EQ(store.GetConfigInt(1, "dpi_group0_value"), 1200);
  EXPECT_EQ(store.GetActiveProfile(), 1);

  EXPECT_FALSE(store.SetConfig(1, "dpi_index", "4"));
  EXPECT_EQ(store.AddProfile("801", ""), 0);
  EXPECT_EQ(store.CreateMacro("n"), 0);
  EXPECT_EQ(store.AddMacroRecord({0, macro, 1, 1, "B", 66, 0}), 0);
  EXPECT_FALSE(store.RemoveMacro(macro));
  a.macro_desc = "new";
  EXPECT_EQ(store.SaveAssignment(a), 0);
  store.ClearAll();
  EXPECT_FALSE(store.SetActiveProfile(1));

  ButtonAssignment got;
  ASSERT_TRUE(store.GetAssignment(1, 2, got));
  EXPECT_EQ(got.macro_desc, "old");
  std::vector<MacroRecord> records;
  EXPECT_EQ(store.ListMacroRecords(macro, records), 1);
  // Reads 0, not the 4 that the refused SetConfig tried to store.
  EXPECT_EQ(store.GetConfigInt(1, "dpi_index"), 0);
  store.CloseDatabase();
  EXPECT_EQ(test::ReadBytes(DbPath()), before);
}

// A trigger aborts any insert whose macro_desc is 'refused'. Saving over an existing assignment
// with that text must return 0 and leave the first row, with its key_id and text, in place. A
// later save must then succeed with a larger id.
TEST_F(StoreTest, FailingInsertKeepsTheAssignmentItReplaces) {
  ButtonAssignment a;
  a.profile = 1;
  a.key_code = 6;
  a.macro_value = 65;
  a.macro_desc = "old";
  const int id = store_.SaveAssignment(a);
  ASSERT_GT(id, 0);
  ASSERT_EQ(Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_key_macro_data WHEN NEW.macro_desc = "
                 "'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
            kSqliteOk);
  a.macro_value = 66;
  a.macro_desc = "refused";
  EXPECT_EQ(store_.SaveAssignment(a), 0);
  ButtonAssignment got;
  ASSERT_TRUE(store_.GetAssignment(1, 6, got));
  EXPECT_EQ(got.key_id, id);
  EXPECT_EQ(got.macro_desc, "old");
  // Nothing is left hanging: the next save goes through.
  a.macro_desc = "accepted";
  EXPECT_GT(store_.SaveAssignment(a), id);
  ASSERT_TRUE(store_.GetAssignment(1, 6, got));
  EXPECT_EQ(got.macro_desc, "accepted");
}

// Operations of several statements: a statement refused half-way leaves the
// tables as they were before the operation.
TEST_F(StoreTest, WritesOfSeveralStatementsAreAllOrNothing) {
  ASSERT_EQ(store_.AddProfile("800", ""), 1);
  ASSERT_TRUE(store_.SetActiveProfile(1));
  const int macro = store_.CreateMacro("m");
  ASSERT_TRUE(store_.AddMacroRecords({{0, macro, 1, 0, "a", 1, 0}, {0, macro, 1, 1, "b", 2, 0}}));
  // Each trigger refuses one step of a multi-statement write: the dpi_count key for profile 2,
  // marking profile 2 active, a record described 'refused', and any record deletion.
  const char* triggers[] = {
      "CREATE TRIGGER no_key BEFORE INSERT ON t_configdata WHEN NEW.key = 'dpi_count' AND "
      "NEW.profile = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END",
      "CREATE TRIGGER no_active BEFORE UPDATE ON t_profile_data WHEN NEW.status = 1 AND "
      "NEW.profile = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END",
      "CREATE TRIGGER no_item BEFORE INSERT ON t_macrorecord WHEN NEW.desc = 'refused' BEGIN "
      "SELECT RAISE(ABORT, 'refused'); END",
      "CREATE TRIGGER keep_items BEFORE DELETE ON t_macrorecord BEGIN SELECT RAISE(ABORT, "
      "'refused'); END",
  };
  for (const char* sql : triggers) ASSERT_EQ(Exec(sql), kSqliteOk) << sql;

  EXPECT_EQ(store_.AddProfile("801", ""), 0);  // its 13th key is refused
  // One profile and 25 config rows: the new profile row and the keys inserted before the refused
  // one were all undone.
  EXPECT_EQ(Query("SELECT count(*) FROM t_profile_data"), (Rows{{"1"}}));
  EXPECT_EQ(Query("SELECT count(*) FROM t_configdata"), (Rows{{"25"}}));

  // Profile 2 is inserted directly, bypassing the store, so SetActiveProfile reaches the trigger
  // that refuses status 1 for it.
  Exec("INSERT INTO t_profile_data(name, status, app, type) VALUES ('801', 0, '', 0)");
  EXPECT_FALSE(store_.SetActiveProfile(2));
  EXPECT_EQ(store_.GetActiveProfile(), 1);  // still active, not none

  // The middle record is refused; the count of 2 below shows "c" was undone with it.
  EXPECT_FALSE(store_.AddMacroRecords({{0, macro, 1, 2, "c", 3, 0},
                                       {0, macro, 1, 3, "refused", 4, 0},
                                       {0, macro, 1, 4, "e", 5, 0}}));
  EXPECT_FALSE(store_.RemoveMacro(macro));  // its items cannot go, so the macro stays
  // keep_items refuses every delete on t_macrorecord. The two original records, with "b" second,
  // are expected to survive both calls.
  EXPECT_FALSE(store_.ReplaceMacroRecords(macro, {{0, macro, 1, 0, "new", 9, 0}}));
  Macro m;
  EXPECT_TRUE(store_.GetMacro(macro, m));
  std::vector<MacroRecord> records;
  ASSERT_EQ(store_.ListMacroRecords(macro, records), 2);
  EXPECT_EQ(records[1].desc, "b");
}

TEST_F(StoreTest, FullDiskFailsWritesAndKeepsWhatWasStored) {
  ASSERT_EQ(store_.AddProfile("800", ""), 1);
  const int macro = store_.CreateMacro("m");
  ASSERT_GT(store_.AddMacroRecord({0, macro, 1, 0, "kept", 65, 0}), 0);
  ButtonAssignment a;
  a.profile = 1;
  a.key_code = 1;
  a.macro_value = 65;
  a.macro_desc = "old";
  ASSERT_GT(store_.SaveAssignment(a), 0);
  // Let the file grow no further, like a disk with no space left.
  ASSERT_EQ(Exec("PRAGMA max_page_count = " + Query("PRAGMA page_count").at(0).at(0)),
            kSqliteOk);

  // The page limit set just above equals the current page count, so any write needing a new page
  // fails with SQLITE_FULL; each 64 KiB value needs new pages.
  const std::string big(64 * 1024, 'z');
  EXPECT_EQ(store_.CreateMacro(big), 0);  // 0, not the id of the last insert
  EXPECT_EQ(store_.AddMacroRecord({0, macro, 1, 1, big, 66, 0}), 0);
  EXPECT_EQ(store_.AddProfile(big, ""), 0);
  EXPECT_FALSE(store_.SetConfig(1, "light_mode", big));
  std::vector<MacroRecord> items;
  // 200 records of over 64 KiB each. They are used while the disk is full and again, once room is
  // back, to show the store writes again.
  for (int i = 0; i < 200; ++i) items.push_back({0, macro, 1, i + 1, "item " + big, i, 0});
  EXPECT_FALSE(store_.AddMacroRecords(items));
  EXPECT_FALSE(store_.ReplaceMacroRecords(macro, items));
  a.macro_desc = big;
  EXPECT_EQ(store_.SaveAssignment(a), 0);

  std::vector<MacroRecord> records;
  ASSERT_EQ(store_.ListMacroRecords(macro, records), 1);  // no half-stored macro
  EXPECT_EQ(records[0].desc, "kept");
  ButtonAssignment got;
  ASSERT_TRUE(store_.GetAssignment(1, 1, got));
  EXPECT_EQ(got.macro_desc, "old");
  std::string value;
  EXPECT_TRUE(store_.GetConfig(1, "light_mode", value));
  EXPECT_EQ(value, "1");
  std::vector<ProfileRecord> profiles;
  EXPECT_EQ(store_.ListProfiles(profiles), 1);
  // Still 25 rows: the refused profile and the refused light_mode write left the config table as
  // it was.
  EXPECT_EQ(Query("SELECT count(*) FROM t_configdata"), (Rows{{"25"}}));

  // Once there is room again the store works on: no transaction was left open.
  ASSERT_EQ(Exec("PRAGMA max_page_count = 100000"), kSqliteOk);
  EXPECT_TRUE(store_.AddMacroRecords(items));
  EXPECT_EQ(store_.ListMacroRecords(macro, records), 201);
  // 2, because the refused profile left no row behind.
  EXPECT_EQ(store_.AddProfile("801", ""), 2);
}

TEST(StoreCreation, FailedSchemaLeavesTheStoreClosedAndNoFile) {
  TempDir tmp;
  const std::string folder = tmp.path() + "/";
  const std::string path = ConfigStore::DatabasePathFor(folder, "Q57");
  ASSERT_TRUE(CreateFolderChain(folder + "db"));
  // A folder where SQLite wants its journal: the file opens, no table can be
  // written.
  ASSERT_TRUE(CreateFolderChain(path + "-journal"));
  ConfigStore store;
  // The open must fail without leaving a half-made database file, and the directory at the journal
  // path must stay where it was.
  EXPECT_FALSE(store.OpenDatabase(folder, "Q57"));
  ExpectEverythingFailsSoftly(store);
  EXPECT_FALSE(FileExists(path));
  EXPECT_TRUE(IsDirectory(path + "-journal"));  // not ours to remove

  // std::filesystem::remove deletes the directory because it is empty; the same store object then
  // opens normally.
  std::filesystem::remove(path + "-journal");
  EXPECT_TRUE(store.OpenDatabase(folder, "Q57"));
  EXPECT_EQ(store.AddProfile("800", ""), 1);
}

TEST(StoreCreation, EmptyFileGetsTheSchema) {
  TempDir tmp;
  const std::string folder = tmp.path() + "/";
  ASSERT_TRUE(CreateFolderChain(folder + "db"));
  std::ofstream(ConfigStore::DatabasePathFor(folder, "Q57"));  // zero bytes
  ConfigStore store;
  // SQLite treats an empty file as an empty database, so the store must add its tables; the first
  // profile and the first macro both get id 1.
  ASSERT_TRUE(store.OpenDatabase(folder, "Q57"));
  EXPECT_EQ(store.AddProfile("800", ""), 1);
  EXPECT_EQ(store.CreateMacro("m"), 1);
}

}  // namespace
}  // namespace zq

namespace zq::test {
namespace {

// Another process reading the file holds a shared lock for a moment; a write in that moment
// waits for it instead of being dropped as "database is locked".
TEST_F(StoreTest, WriteWaitsOutAnotherProcessReading) {
  ASSERT_EQ(store_.AddProfile("800", ""), 1);
  // A separate read-only connection to the file, not the store's own.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(DbPath().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // BEGIN followed by a SELECT makes the connection hold its read lock until END, not just for the
  // one statement.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM t_configdata;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  // The lock is released after 300 ms, while the writes below are already waiting.
  std::thread release([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(reader, "END", nullptr, nullptr, nullptr);
  });
  // Id 2 and the true result show that both writes went through once the reader let go, rather
  // than being dropped.
  EXPECT_EQ(store_.AddProfile("801", ""), 2);
  EXPECT_TRUE(store_.SetConfig(1, "dpi_index", "3"));
  // Joined before sqlite3_close, so the thread is done with reader before the handle is closed.
  release.join();
  sqlite3_close(reader);
  EXPECT_EQ(Query("SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_index'"),
            (Rows{{"3"}}));
  EXPECT_EQ(Query("SELECT COUNT(*) FROM t_profile_data"), (Rows{{"2"}}));
}

}  // namespace
}  // namespace zq::test
