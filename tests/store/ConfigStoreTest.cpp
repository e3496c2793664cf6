/*
 * These tests check ConfigStore against a real SQLite file through the StoreTest fixture. The
 * fixture's store_ is already open on folder_ for model "Q57", and Query and Exec run raw SQL
 * against that file. The tests cover how the file path is built and the schema a new file gets.
 * They also cover reopening, switching models, the 25 default keys each new profile gets,
 * update-only config writes and restoring defaults. The rest cover clearing, the single active
 * profile, all-or-nothing default profiles and UTF-8 text.
 */
#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "store/Schema.h"

namespace zq {
namespace {

using test::Rows;
using test::StoreTest;
using test::TempDir;

// The path is the folder, a slash if the folder lacks one, "db/", the model name and
// "_data_kvr.db". For example, "/d" and "M" give "/d/db/M_data_kvr.db", and an empty name leaves
// just "_data_kvr.db".
TEST(ConfigStorePath, NameGoesBetweenDbFolderAndSuffix) {
  // Spaces in the folder, and the model name appearing inside it, do not change the result. Only
  // the second argument names the file.
  EXPECT_EQ(ConfigStore::DatabasePathFor("/d/Zintor Q57 mouse MouseDbFiles/", "Q57"),
            "/d/Zintor Q57 mouse MouseDbFiles/db/Q57_data_kvr.db");
  EXPECT_EQ(ConfigStore::DatabasePathFor("/d/", ""), "/d/db/_data_kvr.db");
  EXPECT_EQ(ConfigStore::DatabasePathFor("/d", "M"), "/d/db/M_data_kvr.db");
}

// Ordering by rowid gives creation order. The LIKE 't_%' filter leaves out sqlite_sequence, which
// starts with "s". t_configdata is the one table with no index of its own. Any UNIQUE constraint
// would add a sqlite_autoindex row and break the expected index list.
TEST_F(StoreTest, NewFileHoldsEveryTableAndIndexAndNoRows) {
  EXPECT_TRUE(store_.IsOpened());
  EXPECT_EQ(store_.DatabasePath(), DbPath());
  const Rows tables = Query(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 't_%' ORDER BY rowid");
  EXPECT_EQ(tables, (Rows{{"t_configdata"}, {"t_profile_data"}, {"t_key_macro_data"},
                          {"t_key_otherdata"}, {"t_macro_data"}, {"t_macrorecord"},
                          {"t_light_data"}, {"t_key_light_data"}}));
  const Rows indexes =
      Query("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY rowid");
  EXPECT_EQ(indexes, (Rows{{"profileindex", "t_profile_data"},
                           {"keyindex", "t_key_macro_data"},
                           {"otheridindex", "t_key_otherdata"},
                           {"macroidindex", "t_macro_data"},
                           {"macrorecordindex", "t_macrorecord"},
                           {"lightindex", "t_light_data"},
                           {"keylightindex", "t_key_light_data"}}));
  // Column order is what "SELECT *" readers depend on.
  const Rows columns = Query("SELECT name, type, pk FROM pragma_table_info('t_key_macro_data')");
  // Only key_id has a nonzero pk, so it is the sole primary key column.
  EXPECT_EQ(columns, (Rows{{"key_id", "INTEGER", "1"},
                           {"profile", "INTEGER", "0"},
                           {"fn_layer", "INTEGER", "0"},
                           {"key_code", "INTEGER", "0"},
                           {"layout_value", "INTEGER", "0"},
                           {"layout_desc", "TEXT", "0"},
                           {"macro_type", "INTEGER", "0"},
                           {"macro_value", "INTEGER", "0"},
                           {"macro_value2", "INTEGER", "0"},
                           {"macro_value3", "INTEGER", "0"},
                           {"macro_desc", "TEXT", "0"}}));
  // group_concat puts the whole column order of t_macrorecord into one comparable string.
  EXPECT_EQ(Query("SELECT group_concat(name, ',') FROM pragma_table_info('t_macrorecord')"),
            (Rows{{"record_id,macro_id,type,record_index,desc,value,delay_time"}}));
  // Adding the counts together checks three tables for emptiness in one query.
  EXPECT_EQ(Query("SELECT (SELECT count(*) FROM t_configdata) + (SELECT count(*) FROM "
                  "t_profile_data) + (SELECT count(*) FROM t_macro_data)"),
            (Rows{{"0"}}));
}

// AddProfile returns the new profile's id, which starts at 1 in a fresh file.
TEST_F(StoreTest, ReopeningKeepsTheConnectionAndTheData) {
  ASSERT_EQ(store_.AddProfile("800", ""), 1);
  // Opening the same folder and model again returns true without dropping the open connection or
  // its rows.
  EXPECT_TRUE(store_.OpenDatabase(folder_, "Q57"));  // already open: kept
  // 12000 is the new-profile value of dpi_group5_value listed in the next test.
  EXPECT_EQ(store_.GetConfigInt(1, "dpi_group5_value"), 12000);
  store_.CloseDatabase();
  EXPECT_FALSE(store_.IsOpened());
  std::string value;
  // Once closed, reads fail instead of reopening the file.
  EXPECT_FALSE(store_.GetConfig(1, "dpi_count", value));
  ConfigStore other;
  // A second store on the same file sees the profile's rows, so they were written to the file
  // rather than held in memory.
  ASSERT_TRUE(other.OpenDatabase(folder_, "Q57"));
  EXPECT_TRUE(other.GetConfig(1, "dpi_count", value));
  EXPECT_EQ(value, "5");
}

TEST_F(StoreTest, OpeningAnotherModelSwitchesFiles) {
  ASSERT_EQ(store_.AddProfile("800", ""), 1);
  // Opening a different model on an open store moves it to that model's own file, which starts
  // with no profiles and no macros.
  ASSERT_TRUE(store_.OpenDatabase(folder_, "Other"));
  EXPECT_EQ(store_.DatabasePath(), folder_ + "db/Other_data_kvr.db");
  std::vector<ProfileRecord> profiles;
  EXPECT_EQ(store_.ListProfiles(profiles), 0);
  EXPECT_EQ(test::Query(folder_ + "db/Other_data_kvr.db", "SELECT count(*) FROM t_macro_data"),
            (Rows{{"0"}}));
}

TEST_F(StoreTest, NewProfileGetsTheTwentyFiveKeysInOrder) {
  // Adding two profiles lets the test check the second profile's rows and the total together.
  ASSERT_EQ(store_.AddProfile("800", ""), 1);
  ASSERT_EQ(store_.AddProfile("801", ""), 2);
  const Rows expected = {
      {"version", "1.0.1"},         {"light_mode", "1"},
      {"sleep_light", "20"},        {"report_rate", "2"},
      {"button_respondtime", "8"},  {"sensor_flag", "53"},
      {"liftoff_height", "1"},      {"scroll_flag", "0"},
      {"e-sports_flag", "1"},       {"leftbtn_lock", "1"},
      {"dpi_flag", "5"},            {"dpi_index", "0"},
      {"dpi_count", "5"},           {"dpi_group0_value", "1200"},
      {"dpi_group1_value", "2400"}, {"dpi_group2_value", "3200"},
      {"dpi_group3_value", "4800"}, {"dpi_group4_value", "6400"},
      {"dpi_group5_value", "12000"}, {"dpi_group0_rgb", "255"},
      {"dpi_group1_rgb", "65280"},  {"dpi_group2_rgb", "16711680"},
      {"dpi_group3_rgb", "65535"},  {"dpi_group4_rgb", "16776960"},
      {"dpi_group5_rgb", "8388736"},
  };
  EXPECT_EQ(Query("SELECT key, value FROM t_configdata WHERE profile = 2 ORDER BY config_id"),
            expected);
  // Each profile gets 25 rows, so two profiles give 50.
  EXPECT_EQ(Query("SELECT count(*) FROM t_configdata"), (Rows{{"50"}}));
  EXPECT_EQ(Query("SELECT * FROM t_profile_data"),
            (Rows{{"1", "800", "0", "", "0"}, {"2", "801", "0", "", "0"}}));
  // The table others use agrees with what a profile got.
  ASSERT_EQ(DefaultConfigKeys().size(), expected.size());
  // DefaultConfigKeys must match both the names and the new-profile values, position by position.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(DefaultConfigKeys()[i].name, expected[i][0]);
    EXPECT_EQ(DefaultConfigKeys()[i].new_profile, expected[i][1]);
  }
}

TEST_F(StoreTest, KeysWithoutARowCannotBeStored) {
  ASSERT_EQ(store_.AddProfile("800", ""), 1);
  // The value starts as "stale" so the test can show that a failed read clears the output.
  std::string value = "stale";
  EXPECT_FALSE(store_.GetConfig(1, "no_such_key", value));
  EXPECT_EQ(value, "");
  // SetConfig only updates existing rows. A key with no row is not inserted, and the call still
  // returns true.
  EXPECT_TRUE(store_.SetConfig(1, "no_such_key", "7"));  // matched nothing, still a success
  EXPECT_FALSE(store_.GetConfig(1, "no_such_key", value));
  EXPECT_FALSE(store_.GetConfig(2, "dpi_index", value));  // profile without rows
  // GetConfigInt returns 0 when there is no row to read.
  EXPECT_EQ(store_.GetConfigInt(2, "dpi_index"), 0);

  EXPECT_TRUE(store_.SetConfigInt(1, "dpi_index", 3));
  EXPECT_TRUE(store_.GetConfig(1, "dpi_index", value));
  EXPECT_EQ(value, "3");
  // The set changed the existing dpi_index row rather than adding one, so the key still has
  // exactly one row.
  EXPECT_EQ(Query("SELECT count(*) FROM t_configdata WHERE key = 'dpi_index'"), (Rows{{"1"}}));
}

TEST_F(StoreTest, RestoreSetsReportRateByConnectionMode) {
  struct Case {
    int mode;
    const char* report_rate;
  };
  // Mode 0 restores report_rate "4". Every other mode tried, including -1, restores "2".
  const Case cases[] = {{0, "4"}, {1, "2"}, {2, "2"}, {3, "2"}, {-1, "2"}};
  ASSERT_EQ(store_.AddProfile("800", ""), 1);
  ASSERT_EQ(store_.AddProfile("801", ""), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    int asked = 0;
    store_.SetConnectionModeProvider([&] {
      ++asked;
      return c.mode;
    });
    // Each case first moves profile 1 away from its defaults, so the restore has values to put
    // back.
    store_.SetConfig(1, "report_rate", "1");
    store_.SetConfig(1, "dpi_group2_value", "1700");
    store_.SetConfig(1, "version", "9.9");
    store_.SetConfig(2, "dpi_group2_value", "1700");
    EXPECT_TRUE(store_.RestoreDefaultConfig(1));
    // The provider is asked exactly once per restore.
    EXPECT_EQ(asked, 1);
    std::string value;
    store_.GetConfig(1, "report_rate", value);
    EXPECT_EQ(value, c.report_rate);
    EXPECT_EQ(store_.GetConfigInt(1, "dpi_group2_value"), 3200);
    store_.GetConfig(1, "version", value);
    // version keeps whatever value it holds, while the other keys go back to their defaults.
    EXPECT_EQ(value, "9.9");                                    // never restored
    EXPECT_EQ(store_.GetConfigInt(2, "dpi_group2_value"), 1700);  // other profile untouched
  }
  // No provider: no mouse, so the receiver's rate.
  store_.SetConnectionModeProvider(nullptr);
  // With no provider set, the restore gives report_rate 2, the same as any mode other than 0.
  store_.SetConfig(1, "report_rate", "1");
  store_.RestoreDefaultConfig(1);
  EXPECT_EQ(store_.GetConfigInt(1, "report_rate"), 2);
}

TEST_F(StoreTest, RestoreInsertsNoMissingKeys) {
  ASSERT_EQ(store_.AddProfile("800", ""), 1);
  // Deleting sensor_flag's row leaves 24 rows for the one profile.
  Exec("DELETE FROM t_configdata WHERE key = 'sensor_flag'");
  store_.RestoreDefaultConfig(1);
  // The count staying at 24 shows that restore only updates rows and never inserts missing ones.
  EXPECT_EQ(Query("SELECT count(*) FROM t_configdata"), (Rows{{"24"}}));
}

TEST_F(StoreTest, ClearAllEmptiesEverythingAndRestartsCounters) {
  // A file made by an earlier version may have tables this one never makes.
  Exec("CREATE TABLE t_customrgb_data(id INTEGER PRIMARY KEY AUTOINCREMENT, v INTEGER)");
  // A row in this extra table shows that ClearAll empties tables the store never creates itself.
  Exec("INSERT INTO t_customrgb_data(v) VALUES (1)");
  for (const char* name : {"800", "801", "811"}) store_.AddProfile(name, "");
  store_.SetActiveProfile(2);
  const int macro = store_.CreateMacro("m");
  store_.AddMacroRecord({0, macro, 1, 0, "A", 65, 0});
  ButtonAssignment a;
  a.profile = 1;
  a.key_code = 3;
  a.macro_value = 9;
  // SaveAssignment returns a positive id on success.
  ASSERT_GT(store_.SaveAssignment(a), 0);

  store_.ClearAll();
  // sqlite_sequence is empty as well, so every AUTOINCREMENT id starts again from 1.
  EXPECT_EQ(Query("SELECT (SELECT count(*) FROM t_configdata) + (SELECT count(*) FROM "
                  "t_profile_data) + (SELECT count(*) FROM t_key_macro_data) + (SELECT count(*) "
                  "FROM t_macro_data) + (SELECT count(*) FROM t_macrorecord) + (SELECT count(*) "
                  "FROM t_customrgb_data) + (SELECT count(*) FROM sqlite_sequence)"),
            (Rows{{"0"}}));
  EXPECT_EQ(store_.GetActiveProfile(), 0);
  // The ids 1, 1 and 1 from the three different tables all follow from the counters being reset.
  EXPECT_EQ(store_.AddProfile("800", ""), 1);
  EXPECT_EQ(store_.CreateMacro("again"), 1);
  EXPECT_EQ(store_.SaveAssignment(a), 1);
  // ClearAll empties the file but leaves the connection open.
  EXPECT_TRUE(store_.IsOpened());
}

TEST_F(StoreTest, OpenAndClearEmptiesTheFileOfTheModel) {
  store_.AddProfile("800", "");
  store_.CloseDatabase();
  ConfigStore other;
  // The model's file is emptied, so the profile added before closing is gone and the next id is
  // again 1.
  EXPECT_TRUE(other.OpenAndClear(folder_, "Q57"));
  std::vector<ProfileRecord> profiles;
  EXPECT_EQ(other.ListProfiles(profiles), 0);
  EXPECT_EQ(other.AddProfile("800", ""), 1);
}

TEST_F(StoreTest, ExactlyOneProfileIsActive) {
  // The vector starts with one element to show that ListProfiles clears it before filling it.
  std::vector<ProfileRecord> profiles = {{}};
  EXPECT_EQ(store_.ListProfiles(profiles), 0);
  EXPECT_TRUE(profiles.empty());
  EXPECT_EQ(store_.GetActiveProfile(), 0);
  for (const char* name : {"800", "801", "811", "821", "831"}) store_.AddProfile(name, "");
  EXPECT_EQ(store_.GetActiveProfile(), 0);  // all start inactive

  // Activating profile 3 right after profile 1 must clear profile 1's status.
  EXPECT_TRUE(store_.SetActiveProfile(1));
  EXPECT_TRUE(store_.SetActiveProfile(3));
  EXPECT_EQ(store_.GetActiveProfile(), 3);
  // Among the five rows, only the third has status 1, so the string is "00100".
  EXPECT_EQ(Query("SELECT group_concat(status, '') FROM t_profile_data"), (Rows{{"00100"}}));

  // ListProfiles returns profiles in id order, so index 2 holds profile 3.
  ASSERT_EQ(store_.ListProfiles(profiles), 5);
  EXPECT_EQ(profiles[2].profile, 3);
  EXPECT_EQ(profiles[2].name, "811");
  EXPECT_EQ(profiles[2].status, 1);
  EXPECT_EQ(profiles[4].name, "831");

  // A number without a row leaves no profile active.
  EXPECT_TRUE(store_.SetActiveProfile(9));
  EXPECT_EQ(store_.GetActiveProfile(), 0);
  EXPECT_EQ(Query("SELECT group_concat(status, '') FROM t_profile_data"), (Rows{{"00000"}}));
}

TEST_F(StoreTest, DefaultProfilesGoOnlyIntoAnEmptyStore) {
  const std::vector<std::string> names = {"800", "801", "811", "821", "831"};
  // Only the first name starts active. Each of the five profiles gets 25 keys, giving 125 config
  // rows.
  EXPECT_TRUE(store_.AddProfilesIfEmpty(names));
  EXPECT_EQ(Query("SELECT group_concat(name || status, ' ') FROM t_profile_data"),
            (Rows{{"8001 8010 8110 8210 8310"}}));
  EXPECT_EQ(Query("SELECT count(*) FROM t_configdata"), (Rows{{"125"}}));
  // Once any profile exists, the call returns false and adds nothing.
  EXPECT_FALSE(store_.AddProfilesIfEmpty(names));
  EXPECT_EQ(Query("SELECT count(*) FROM t_profile_data"), (Rows{{"5"}}));

  // Refused half-way: none of the set stays, and the next call starts again from nothing.
  store_.ClearAll();
  // The trigger aborts the insert of the third name, "811", partway through the set.
  ASSERT_EQ(Exec("CREATE TRIGGER no_third BEFORE INSERT ON t_profile_data WHEN NEW.name = '811' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
            kSqliteOk);
  EXPECT_FALSE(store_.AddProfilesIfEmpty(names));
  // Neither the first two profiles nor their config rows remain, so the set is written as one
  // transaction that rolls back as a whole.
  EXPECT_EQ(Query("SELECT count(*) FROM t_profile_data"), (Rows{{"0"}}));
  EXPECT_EQ(Query("SELECT count(*) FROM t_configdata"), (Rows{{"0"}}));
  ASSERT_EQ(Exec("DROP TRIGGER no_third"), kSqliteOk);
  EXPECT_TRUE(store_.AddProfilesIfEmpty(names));
  // With the trigger gone the set goes in, and the first profile is active again with id 1.
  EXPECT_EQ(store_.GetActiveProfile(), 1);
}

TEST_F(StoreTest, NonAsciiTextsRoundTrip) {
  const std::string chinese = "配置文件 一";
  const std::string cyrillic = "Профиль «два»";
  const std::string emoji = "宏 😀 \xC3\xA9";
  // AddProfile's second argument comes back as the profile's app field.
  ASSERT_EQ(store_.AddProfile(chinese, cyrillic), 1);
  store_.SetConfig(1, "light_mode", emoji);
  const int macro = store_.CreateMacro(cyrillic);
  // The macro record's text is stored alongside the macro's Cyrillic name.
  ASSERT_GT(store_.AddMacroRecord({0, macro, 1, 0, chinese, 65, 0}), 0);
  ButtonAssignment a;
  a.profile = 1;
  a.key_code = 4;
  a.macro_value = 1;
  a.layout_desc = cyrillic;
  a.macro_desc = emoji;
  ASSERT_GT(store_.SaveAssignment(a), 0);

  std::vector<ProfileRecord> profiles;
  store_.ListProfiles(profiles);
  EXPECT_EQ(profiles.at(0).name, chinese);
  EXPECT_EQ(profiles.at(0).app, cyrillic);
  std::string value;
  store_.GetConfig(1, "light_mode", value);
  EXPECT_EQ(value, emoji);
  Macro m;
  ASSERT_TRUE(store_.GetMacro(macro, m));
  EXPECT_EQ(m.name, cyrillic);
  std::vector<MacroRecord> records;
  store_.ListMacroRecords(macro, records);
  EXPECT_EQ(records.at(0).desc, chinese);
  ButtonAssignment back;
  ASSERT_TRUE(store_.GetAssignment(1, 4, back));
  EXPECT_EQ(back.layout_desc, cyrillic);
  // Both text fields of a button assignment keep their exact bytes.
  EXPECT_EQ(back.macro_desc, emoji);
  // Stored as UTF-8 text, readable by any other SQLite client.
  EXPECT_EQ(Query("SELECT hex(name), typeof(name) FROM t_macro_data"),
            (Rows{{"D09FD180D0BED184D0B8D0BBD18C20C2ABD0B4D0B2D0B0C2BB", "text"}}));
}

}  // namespace
}  // namespace zq
