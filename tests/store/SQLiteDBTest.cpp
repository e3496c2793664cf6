#include "store/SQLiteDB.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "StoreTestSupport.h"

namespace zq {
namespace {

using test::Query;
using test::TempDir;

TEST(SQLiteWrappers, WithoutConnectionEveryCallAnswersMisuse) {
  SQLiteDB db;
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(db.Open("", kOpenOrCreate));
  EXPECT_TRUE(db.Close());  // nothing to close
  EXPECT_EQ(db.Execute("SELECT 1"), kSqliteMisuse);
  EXPECT_EQ(db.LastInsertRowId(), -1);

  SQLiteStatement stmt;
  EXPECT_EQ(db.Prepare(stmt, "SELECT 1"), kSqliteMisuse);
  EXPECT_FALSE(stmt.IsPrepared());
  EXPECT_EQ(stmt.BindInt(1, 5), kSqliteMisuse);
  EXPECT_EQ(stmt.BindText(1, "x"), kSqliteMisuse);
  EXPECT_EQ(stmt.Step(), kSqliteMisuse);
  EXPECT_EQ(stmt.ColumnInt(0), 0);
  EXPECT_EQ(stmt.ColumnText(0), nullptr);
  EXPECT_EQ(stmt.ColumnString(0), "");

  SQLiteAutoTransaction none(nullptr);
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.Begin());
  EXPECT_FALSE(none.Commit());
  SQLiteAutoTransaction closed(&db);  // a connection object without a handle
  EXPECT_TRUE(closed.IsActive());
  EXPECT_FALSE(closed.Commit());
  EXPECT_FALSE(closed.IsActive());
}

class SQLiteFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.Open(path_, kOpenOrCreate));
    ASSERT_EQ(db_.Execute("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT)"),
              kSqliteOk);
  }
  int Count() { return std::stoi(Query(path_, "SELECT count(*) FROM t").at(0).at(0)); }
  int Insert(const char* v) {
    SQLiteStatement stmt;
    db_.Prepare(stmt, "INSERT INTO t(v) VALUES (?)");
    stmt.BindText(1, v);
    return stmt.Step();
  }

  TempDir tmp_;
  std::string path_ = tmp_ / "w.db";
  SQLiteDB db_;
};

// A rollback journal is only safe from power cuts with full syncs; the log is as safe with
// NORMAL, and the file itself records that it now uses the log.
TEST_F(SQLiteFile, SyncModeFollowsTheJournal) {
  auto pragma = [&](const char* sql) {
    SQLiteStatement stmt;
    db_.Prepare(stmt, sql);
    return stmt.Step() == kSqliteRow ? stmt.ColumnString(0) : std::string("error");
  };
  EXPECT_EQ(pragma("PRAGMA synchronous"), "2");
  EXPECT_EQ(pragma("PRAGMA journal_mode"), "delete");
  EXPECT_FALSE(db_.IsWriteAheadLog());
  ASSERT_TRUE(db_.UseWriteAheadLog());
  EXPECT_EQ(pragma("PRAGMA synchronous"), "1");
  EXPECT_EQ(Query(path_, "PRAGMA journal_mode"), test::Rows{{"wal"}});
  // A connection opened later finds the log already in use.
  ASSERT_TRUE(db_.Open(path_, kOpenExisting));
  EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
  EXPECT_TRUE(db_.UseWriteAheadLog());
  EXPECT_EQ(pragma("PRAGMA synchronous"), "1");
}

// Past its limit the log is copied into the file by a connection of the store's own, so it
// stays bounded; a refused close keeps that going, and a close leaves no log behind.
TEST_F(SQLiteFile, LogIsCopiedIntoTheFileOnceItPassesItsLimit) {
  ASSERT_TRUE(db_.UseWriteAheadLog());
  db_.SetCheckpointPages(8);
  const int64_t frame = std::stoi(Query(path_, "PRAGMA page_size").at(0).at(0)) + 24;
  const auto logFrames = [&] {
    struct stat st {};
    return stat((path_ + "-wal").c_str(), &st) == 0 ? (st.st_size - 32) / frame : 0;
  };
  const std::string row(3000, 'x');
  int64_t largest = 0;
  for (int batch = 0; batch < 20; ++batch) {
    if (batch == 10) {
      SQLiteStatement open;
      db_.Prepare(open, "SELECT * FROM t");
      ASSERT_FALSE(db_.Close());
    }
    for (int i = 0; i < 10; ++i) ASSERT_EQ(Insert(row.c_str()), kSqliteDone);
    db_.WaitForCheckpoints();
    largest = std::max(largest, logFrames());
  }
  // 200 rows of 3 kB fill some 200 pages; copied at 8, the log restarts after each batch.
  EXPECT_LT(largest, 60);
  EXPECT_EQ(Count(), 200);
  ASSERT_TRUE(db_.Close());
  EXPECT_EQ(logFrames(), 0);
  EXPECT_EQ(Query(path_, "SELECT count(*) FROM t"), (test::Rows{{"200"}}));
}

TEST_F(SQLiteFile, ColumnsAndRowIds) {
  ASSERT_EQ(Insert("a"), kSqliteDone);
  EXPECT_EQ(db_.LastInsertRowId(), 1);
  SQLiteStatement stmt;
  db_.Prepare(stmt, "SELECT id, v, NULL FROM t");
  ASSERT_EQ(stmt.Step(), kSqliteRow);
  EXPECT_EQ(stmt.ColumnInt(0), 1);
  EXPECT_STREQ(stmt.ColumnText(1), "a");
  EXPECT_EQ(stmt.ColumnText(2), nullptr);
  EXPECT_EQ(stmt.Step(), kSqliteDone);
  EXPECT_EQ(stmt.Finalize(), kSqliteOk);
  EXPECT_FALSE(stmt.IsPrepared());
  // A failed prepare leaves nothing to step.
  EXPECT_NE(db_.Prepare(stmt, "SELECT * FROM missing"), kSqliteOk);
  EXPECT_EQ(stmt.Step(), kSqliteMisuse);
}

TEST_F(SQLiteFile, CloseRefusedWhileAStatementIsOpen) {
  SQLiteStatement stmt;
  db_.Prepare(stmt, "SELECT * FROM t");
  EXPECT_FALSE(db_.Close());
  EXPECT_TRUE(db_.IsOpen());
  stmt.Finalize();
  EXPECT_TRUE(db_.Close());
  EXPECT_FALSE(db_.IsOpen());
}

TEST_F(SQLiteFile, ActiveTransactionIsCommittedOnDestruction) {
  {
    SQLiteAutoTransaction transaction(&db_);
    EXPECT_TRUE(transaction.IsActive());
    EXPECT_FALSE(transaction.Begin());  // already active
    Insert("a");
    Insert("b");
    EXPECT_EQ(Count(), 0);  // not visible to another connection yet
  }
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_EQ(Count(), 2);
}

TEST_F(SQLiteFile, CommitAndRollback) {
  SQLiteAutoTransaction transaction(&db_);
  Insert("kept");
  EXPECT_TRUE(transaction.Commit());
  EXPECT_FALSE(transaction.IsActive());
  EXPECT_TRUE(transaction.Begin());
  Insert("undone");
  EXPECT_TRUE(transaction.Rollback());
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_EQ(Query(path_, "SELECT v FROM t"), test::Rows{{"kept"}});
}

}  // namespace
}  // namespace zq
