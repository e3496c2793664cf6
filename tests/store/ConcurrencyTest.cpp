// The UI thread and the device worker write at the same time.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <thread>

#include "StoreTestSupport.h"

namespace zq {
namespace {

using test::Rows;
using test::StoreTest;

TEST_F(StoreTest, TwoThreadsWritingAtOnceLoseNothing) {
  for (const char* name : {"800", "801", "811", "821", "831"})
    ASSERT_GT(store_.AddProfile(name, ""), 0);
  constexpr int kRounds = 200;
  constexpr int kMacros = 20;

  // The "worker": stores what it read from the mouse, key by key.
  std::thread keys([&] {
    for (int i = 0; i < kRounds; ++i) {
      const int profile = 1 + i % 5;
      store_.SetConfigInt(profile, "dpi_index", i);
      store_.SetConfigInt(profile, "report_rate", i * 2);
      std::string value;
      store_.GetConfig(profile, "dpi_count", value);
    }
  });
  // The "UI": records macros and assigns them.
  std::thread macros([&] {
    for (int m = 0; m < kMacros; ++m) {
      const int id = store_.CreateMacro("macro " + std::to_string(m));
      std::vector<MacroRecord> items;
      for (int i = 0; i < 10; ++i) items.push_back({0, id, 1, i, "Key", m * 100 + i, 0});
      store_.AddMacroRecords(items);
      ButtonAssignment a;
      a.profile = 1 + m % 5;
      a.key_code = 1 + m % 9;
      a.macro_value = id;
      store_.SaveAssignment(a);
    }
  });
  keys.join();
  macros.join();

  // The last round written for each profile is what stays.
  for (int profile = 1; profile <= 5; ++profile) {
    const int last = kRounds - 5 + (profile - 1);
    EXPECT_EQ(store_.GetConfigInt(profile, "dpi_index"), last) << profile;
    EXPECT_EQ(store_.GetConfigInt(profile, "report_rate"), last * 2) << profile;
  }
  EXPECT_EQ(Query("SELECT count(*) FROM t_configdata"), (Rows{{"125"}}));
  std::vector<Macro> list;
  ASSERT_EQ(store_.ListMacros(list), kMacros);
  for (int m = 0; m < kMacros; ++m) {
    EXPECT_EQ(list[m].name, "macro " + std::to_string(m));
    std::vector<MacroRecord> records;
    ASSERT_EQ(store_.ListMacroRecords(list[m].macro_id, records), 10);
    EXPECT_EQ(records[9].value, m * 100 + 9);
  }
  EXPECT_EQ(Query("SELECT count(*) FROM t_key_macro_data"), (Rows{{"20"}}));
}

// Another process holds the file with an exclusive lock while the program starts: the store
// opens all the same, a write in the meantime fails after its bounded wait instead of hanging,
// and once the lock is gone every change is stored. Files written by older versions use the
// rollback journal, where the lock keeps even readers out; in the log it keeps out writers.
TEST(StoreLockedAtStart, OpensAndLosesNothingAfterTheLockIsReleased) {
  struct Case {
    const char* what;
    const char* journal_mode;
    int hold_ms;
  };
  const Case cases[] = {{"rollback journal, locked 10 s", "DELETE", 10000},
                        {"write-ahead log", "WAL", 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir tmp;
    const std::string folder = tmp.path() + "/";
    const std::string path = ConfigStore::DatabasePathFor(folder, "Q57");
    ASSERT_TRUE(CreateFolderChain(folder + "db"));
    {
      ConfigStore seed;
      ASSERT_TRUE(seed.OpenDatabase(folder, "Q57"));
      ASSERT_EQ(seed.AddProfile("800", ""), 1);
      ASSERT_TRUE(seed.SetActiveProfile(1));
      std::lock_guard<std::recursive_mutex> guard(seed.Lock());
      const std::string mode = std::string("PRAGMA journal_mode = ") + c.journal_mode;
      ASSERT_EQ(seed.Database().Execute(mode.c_str()), kSqliteOk);
    }

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = test::RunInChild([&] {
      sqlite3* db = nullptr;
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      const bool locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == 0;
      const char byte = locked ? 1 : 0;
      (void)!write(ready[1], &byte, 1);
      usleep(static_cast<useconds_t>(c.hold_ms) * 1000);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    });
    ASSERT_GT(holder, 0);
    close(ready[1]);
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    close(ready[0]);
    ASSERT_EQ(locked, 1);

    ConfigStore store;
    EXPECT_TRUE(store.OpenDatabase(folder, "Q57"));
    EXPECT_TRUE(store.IsOpened());
    EXPECT_FALSE(store.SetConfig(1, "dpi_index", "2"));  // waits its bound, then gives up
    ASSERT_EQ(test::WaitForChild(holder), 0);

    EXPECT_TRUE(store.SetConfig(1, "dpi_index", "3"));
    EXPECT_EQ(store.AddProfile("801", ""), 2);
    EXPECT_EQ(store.CreateMacro("m"), 1);
    ButtonAssignment a;
    a.profile = 2;
    a.key_code = 4;
    a.macro_value = 1;
    EXPECT_GT(store.SaveAssignment(a), 0);
    store.CloseDatabase();
    EXPECT_EQ(test::Query(path, "SELECT value FROM t_configdata WHERE profile = 1 AND key = "
                                "'dpi_index'"),
              (Rows{{"3"}}));
    EXPECT_EQ(test::Query(path, "SELECT count(*) FROM t_configdata"), (Rows{{"50"}}));
    EXPECT_EQ(test::Query(path, "SELECT name FROM t_macro_data"), (Rows{{"m"}}));
    EXPECT_EQ(test::Query(path, "SELECT profile, key_code FROM t_key_macro_data"),
              (Rows{{"2", "4"}}));
    EXPECT_EQ(test::Query(path, "PRAGMA journal_mode"), (Rows{{"wal"}}));
    EXPECT_EQ(test::Query(path, "PRAGMA integrity_check"), (Rows{{"ok"}}));
  }
}

}  // namespace
}  // namespace zq
