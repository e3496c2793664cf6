// The profile file as a user meets it: the exact lines an export writes, a profile carried into
// another one, files that are no profile files, the reading order of sections, exports that
// cannot be written, and files whose content no program of ours would have written.

#include "buttons/ProfileFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buttons/FunctionCatalogue.h"
#include "platform/FileBytes.h"
#include "platform/TempDir.h"
#include "store/ConfigStore.h"
#include "store/SQLiteDB.h"

namespace zq {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

using test::ReadFile;
using test::WriteFile;

ButtonAssignment Row(int key_code, FunctionType type, int value, int value2,
                     const std::string& desc) {
  ButtonAssignment a;
  a.key_code = key_code;
  a.macro_type = static_cast<int>(type);
  a.macro_value = value;
  a.macro_value2 = value2;
  a.macro_desc = desc;
  return a;
}

// What an assignment means, without the store's row id and profile.
std::string Describe(const ButtonAssignment& a) {
  std::ostringstream s;
  s << a.key_code << "/" << a.macro_type << "/" << a.macro_value << "/" << a.macro_value2 << "/"
    << a.macro_value3 << "/" << a.macro_desc;
  return s.str();
}

class ProfileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "db");
    ASSERT_TRUE(store.OpenDatabase(dir.path() + "/", "t"));
    for (int p = 1; p <= 5; ++p) ASSERT_EQ(store.AddProfile("80" + std::to_string(p), ""), p);
  }

  std::vector<std::string> Rows(int profile) {
    std::vector<ButtonAssignment> rows;
    store.ListAssignments(profile, rows);
    std::vector<std::string> out;
    for (const ButtonAssignment& a : rows) out.push_back(Describe(a));
    return out;
  }

  std::string Key(int profile, const std::string& key) {
    std::string value;
    store.GetConfig(profile, key, value);
    return value;
  }

  void Assign(int profile, ButtonAssignment a) {
    a.profile = profile;
    ASSERT_GT(store.SaveAssignment(a), 0);
  }

  ProfileImportResult ImportText(const std::string& text, int profile = 2) {
    const std::string path = dir / "in.xml";
    WriteFile(path, text);
    return ImportProfileFile(store, profile, path);
  }

  TempDir dir;
  ConfigStore store;
};

TEST_F(ProfileFiles, ExportWritesTheLinesOfTheFormat) {
  Assign(1, Row(2, FunctionType::KeyCombination, 4, 1, "Ctrl + A"));
  Assign(1, Row(3, FunctionType::Disabled, 1, 0, "162"));
  const std::string path = dir / "p.xml";
  ASSERT_EQ(ExportProfileFile(store, 1, "Profile 1", path).status, ProfileFileStatus::kOk);
  const std::string tail =
      "<Mouse_DPI dpi_flag=\"5\" dpi_index=\"0\" dpi_count=\"5\">\r\n"
      "<DPI1 value=\"1200\" color=\"255\"/>\r\n"
      "<DPI2 value=\"2400\" color=\"65280\"/>\r\n"
      "<DPI3 value=\"3200\" color=\"16711680\"/>\r\n"
      "<DPI4 value=\"4800\" color=\"65535\"/>\r\n"
      "<DPI5 value=\"6400\" color=\"16776960\"/>\r\n"
      "<DPI6 value=\"12000\" color=\"8388736\"/>\r\n"
      "</Mouse_DPI>\r\n"
      "<Mouse>\r\n"
      "<button_respondtime value=\"8\"/>\r\n"
      "<report_rate value=\"2\"/>\r\n"
      "<sensor_flag value=\"53\"/>\r\n"
      "<liftoff_height value=\"1\"/>\r\n"
      "<scroll_flag value=\"0\"/>\r\n"
      "<e-sports_flag value=\"1\"/>\r\n"
      "<leftbtn_lock value=\"1\"/>\r\n"
      "</Mouse>\r\n"
      "</profileinfo>\r\n"
      "</profile>\r\n";
  EXPECT_EQ(ReadFile(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<profile>\r\n"
            "<profileinfo name=\"Profile 1\">\r\n"
            "<keyitems>\r\n"
            "<item key_code=\"2\" macro_type=\"22\" macro_value=\"4\" macro_value2=\"1\" "
            "macro_value3=\"0\" macro_desc=\"Ctrl + A\"/>\r\n"
            "<item key_code=\"3\" macro_type=\"24\" macro_value=\"1\" macro_value2=\"0\" "
            "macro_value3=\"0\" macro_desc=\"162\"/>\r\n"
            "</keyitems>\r\n" +
                tail);

  // A link to a profile file stays a link to the new file.
  const std::string link = dir / "link.xml";
  fs::create_symlink(path, link);
  ASSERT_EQ(ExportProfileFile(store, 1, "Profile 1", link).status, ProfileFileStatus::kOk);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(link), ReadFile(path));

  // Without assignments the list is one empty element, and importing it leaves none.
  ASSERT_EQ(ExportProfileFile(store, 4, "P", path).status, ProfileFileStatus::kOk);
  EXPECT_EQ(ReadFile(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n"
            "<profileinfo name=\"P\">\r\n<keyitems/>\r\n" + tail);
  ASSERT_EQ(ImportProfileFile(store, 1, path).status, ProfileFileStatus::kOk);
  EXPECT_TRUE(Rows(1).empty());
}

TEST_F(ProfileFiles, AProfileCarriedIntoAnotherHasTheSameRowsAndKeys) {
  const std::vector<ButtonAssignment> rows = {
      Row(2, FunctionType::KeyCombination, 225, 1, "Ctrl + Shift"),
      Row(3, FunctionType::MacroFunction, 7, 0, "a <b> & \"c\" 'd'"),
      Row(4, FunctionType::Multimedia, 6, 0, "175"),
      Row(5, FunctionType::Shortcut, 11, 0, "31"),
      Row(6, FunctionType::Disabled, 1, 0, "162"),
      Row(7, FunctionType::EmojiFunction, 109, 0, "表情: 转圈"),
      Row(8, FunctionType::DpiLoop, 1, 0, "152"),
      Row(9, FunctionType::Special2162, 1, 0, ""),
  };
  for (const ButtonAssignment& a : rows) Assign(1, a);
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"dpi_index", "3"},        {"dpi_count", "6"},     {"dpi_group5_value", "24000"},
      {"dpi_group2_rgb", "123"}, {"report_rate", "4"},   {"sensor_flag", "28"},
      {"scroll_flag", "1"},      {"leftbtn_lock", "0"},  {"button_respondtime", "20"},
  };
  for (const auto& [k, v] : keys) store.SetConfig(1, k, v);
  Assign(2, Row(8, FunctionType::ScrollUp, 1, 0, "127"));
  Assign(3, Row(2, FunctionType::Disabled, 1, 0, "162"));
  store.SetConfig(2, "sleep_light", "60");

  const std::string path = dir / "p.xml";
  ASSERT_EQ(ExportProfileFile(store, 1, "x", path).status, ProfileFileStatus::kOk);
  const ProfileImportResult r = ImportProfileFile(store, 2, path);
  ASSERT_EQ(r.status, ProfileFileStatus::kOk);
  EXPECT_EQ(r.assignments, 8);
  EXPECT_EQ(r.skipped_items + r.skipped_values, 0);

  EXPECT_EQ(Rows(2), Rows(1));
  for (const std::string& key : ProfileFileKeys()) EXPECT_EQ(Key(2, key), Key(1, key)) << key;
  // What the file does not carry, and the other profiles, stay as they were.
  EXPECT_EQ(Key(2, "sleep_light"), "60");
  EXPECT_EQ(Rows(3), std::vector<std::string>{"2/24/1/0/0/162"});
  std::vector<ProfileRecord> profiles;
  store.ListProfiles(profiles);
  EXPECT_EQ(profiles[1].name, "802");
  // The mouse gets the same codes for both profiles.
  std::vector<ButtonAssignment> one, two;
  store.ListAssignments(1, one);
  store.ListAssignments(2, two);
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(EncodeFunction(one[i], {}), EncodeFunction(two[i], {})) << i;
  }
}

TEST_F(ProfileFiles, FilesThatAreNoProfileFilesChangeNothing) {
  Assign(2, Row(2, FunctionType::Disabled, 1, 0, "162"));
  const std::vector<std::string> before = Rows(2);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"not xml", "hello"},
      {"empty", ""},
      {"unended", "<profile><profileinfo name=\"x\">"},
      {"other root", "<macro><macroinfo/></macro>"},
      {"two top-level elements", "<profile/><profile/>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImportText(c.text).status, ProfileFileStatus::kNotAProfileFile) << c.name;
  }
  EXPECT_EQ(ImportProfileFile(store, 2, dir / "missing.xml").status,
            ProfileFileStatus::kCannotRead);
  EXPECT_EQ(ImportText("<profile/>", 9).status, ProfileFileStatus::kNoProfile);
  EXPECT_EQ(Rows(2), before);
  EXPECT_EQ(Key(2, "dpi_count"), "5");
}

TEST_F(ProfileFiles, SectionsAreReadInTheirOrderAndMissingOnesChangeNothingElse) {
  Assign(2, Row(2, FunctionType::Disabled, 1, 0, "162"));
  // No keyitems: the assignments go all the same. Mouse_DPI with one attribute stores the
  // others empty. DPI2 before DPI1 is not seen; a missing DPI3 does not hide DPI4. A Mouse
  // element before Mouse_DPI is not seen either.
  const ProfileImportResult r = ImportText(
      "<?xml version=\"1.0\"?>\r\n<profile><profileinfo name=\"n\">"
      "<Mouse><report_rate value=\"1\"/></Mouse>"
      "<Mouse_DPI dpi_index=\"2\">"
      "<DPI2 value=\"300\" color=\"1\"/><DPI1 value=\"400\" color=\"2\"/>"
      "<DPI4 value=\"500\" color=\"3\"/></Mouse_DPI>"
      "</profileinfo></profile>");
  ASSERT_EQ(r.status, ProfileFileStatus::kOk);
  EXPECT_TRUE(Rows(2).empty());
  EXPECT_EQ(Key(2, "dpi_index"), "2");
  EXPECT_EQ(Key(2, "dpi_flag"), "");
  EXPECT_EQ(Key(2, "dpi_count"), "");
  EXPECT_EQ(Key(2, "dpi_group0_value"), "400");
  EXPECT_EQ(Key(2, "dpi_group0_rgb"), "2");
  EXPECT_EQ(Key(2, "dpi_group1_value"), "2400");
  EXPECT_EQ(Key(2, "dpi_group3_value"), "500");
  EXPECT_EQ(Key(2, "report_rate"), "2");

  // Items: several for one position leave the last; one with both values 0 clears its position.
  ASSERT_EQ(ImportText("<profile><profileinfo><keyitems>"
                       "<item key_code=\"2\" macro_type=\"24\" macro_value=\"1\"/>"
                       "<item key_code=\"3\" macro_type=\"24\" macro_value=\"1\"/>"
                       "<item key_code=\"2\" macro_type=\"15\" macro_value=\"1\"/>"
                       "<item key_code=\"3\" macro_type=\"22\" macro_value=\"0\"/>"
                       "</keyitems></profileinfo></profile>")
                .status,
            ProfileFileStatus::kOk);
  EXPECT_EQ(Rows(2), std::vector<std::string>{"2/15/1/0/0/150"});
}

TEST_F(ProfileFiles, HostileContentNeverReachesTheStoreOrTheMouse) {
  Assign(2, Row(2, FunctionType::Disabled, 1, 0, "162"));
  Assign(3, Row(2, FunctionType::Disabled, 1, 0, "162"));
  std::string items;
  auto item = [&](const std::string& code, const std::string& type, const std::string& value,
                  const std::string& value2 = "0", const std::string& desc = "") {
    items += "<item key_code=\"" + code + "\" macro_type=\"" + type + "\" macro_value=\"" +
             value + "\" macro_value2=\"" + value2 + "\" macro_desc=\"" + desc + "\"/>\n";
  };
  // Thousands of items for one position: only the last one counts.
  for (int i = 0; i < 5000; ++i) item("5", "25", std::to_string(1 + i % 8));
  item("0", "24", "1");                        // no such position
  item("10", "24", "1");                       // no such position
  item("-1", "24", "1");                       // no such position
  item("99999999999999999999", "24", "1");     // no such position, beyond any integer
  item("2", "13", "1");                        // no such type
  item("2", "99", "1");                        // no such type
  item("2", "22", "300");                      // a key usage no report byte holds
  item("2", "22", "4", "256");                 // modifier bits beyond the byte
  item("2", "25", "9");                        // no such multimedia function
  item("2", "26", "14");                       // no such shortcut
  item("2", "27", "110");                      // no such emoji
  item("2", "27", "-5");                       // no such emoji
  item("2", "23", "-1");                       // no such macro
  item("3", "22", "4", "1", std::string(1 << 20, 'x'));  // a description of a megabyte
  const ProfileImportResult r =
      ImportText("<profile><profileinfo><keyitems>\n" + items +
                 "</keyitems><Mouse_DPI dpi_index=\"99999999999\" dpi_count=\"-3\">"
                 "<DPI1 value=\"abc\" color=\"16777216\"/><DPI2 value=\"25000\"/>"
                 "<DPI3 value=\"199\" color=\"-1\"/><DPI4 value=\"1250\" color=\"7\"/>"
                 "</Mouse_DPI><Mouse><report_rate value=\"5\"/><sensor_flag value=\"300\"/>"
                 "<e-sports_flag value=\"2\"/></Mouse></profileinfo></profile>");
  ASSERT_EQ(r.status, ProfileFileStatus::kOk);
  EXPECT_EQ(r.skipped_items, 13);
  EXPECT_EQ(r.skipped_values, 9);

  std::vector<ButtonAssignment> rows;
  store.ListAssignments(2, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Describe(rows[0]), "5/25/8/0/0/177") << "a function's name comes from its text";
  EXPECT_EQ(rows[1].key_code, 3);
  EXPECT_EQ(rows[1].macro_desc, std::string(255, 'x'));
  for (const ButtonAssignment& a : rows) {
    // Every stored function goes out as a code that reads back as the same function.
    const std::optional<ButtonAssignment> back =
        DecodeFunction(2, SlotOfPosition(a.key_code), EncodeFunction(a, {}), {});
    ASSERT_TRUE(back.has_value()) << Describe(a);
    EXPECT_EQ(back->macro_type, a.macro_type);
    EXPECT_EQ(back->macro_value, a.macro_value);
  }
  // Values no page could store leave their keys as they were; good ones around them go in.
  EXPECT_EQ(Key(2, "dpi_index"), "0");
  EXPECT_EQ(Key(2, "dpi_count"), "5");
  EXPECT_EQ(Key(2, "dpi_flag"), "");
  EXPECT_EQ(Key(2, "dpi_group0_value"), "1200");
  EXPECT_EQ(Key(2, "dpi_group0_rgb"), "255");
  EXPECT_EQ(Key(2, "dpi_group1_value"), "2400");
  EXPECT_EQ(Key(2, "dpi_group1_rgb"), "");
  EXPECT_EQ(Key(2, "dpi_group2_value"), "3200");
  EXPECT_EQ(Key(2, "dpi_group3_value"), "1300");
  EXPECT_EQ(Key(2, "dpi_group3_rgb"), "7");
  EXPECT_EQ(Key(2, "report_rate"), "2");
  EXPECT_EQ(Key(2, "sensor_flag"), "53");
  EXPECT_EQ(Key(2, "e-sports_flag"), "2");
  // The other profiles are untouched.
  EXPECT_EQ(Rows(3), std::vector<std::string>{"2/24/1/0/0/162"});
}

TEST_F(ProfileFiles, AnImportTheStoreRefusesLeavesTheProfileAsItWas) {
  Assign(2, Row(2, FunctionType::Disabled, 1, 0, "162"));
  {
    std::lock_guard lock(store.Lock());
    ASSERT_EQ(store.Database().Execute(
                  "CREATE TRIGGER refuse BEFORE UPDATE ON t_configdata WHEN NEW.key = "
                  "'report_rate' BEGIN SELECT RAISE(ABORT, 'disk full'); END;"),
              0);
  }
  const ProfileImportResult r =
      ImportText("<profile><profileinfo><keyitems>"
                 "<item key_code=\"3\" macro_type=\"24\" macro_value=\"1\"/></keyitems>"
                 "<Mouse_DPI dpi_index=\"1\"/><Mouse><report_rate value=\"1\"/></Mouse>"
                 "</profileinfo></profile>");
  EXPECT_EQ(r.status, ProfileFileStatus::kStoreFailed);
  EXPECT_EQ(Rows(2), std::vector<std::string>{"2/24/1/0/0/162"});
  EXPECT_EQ(Key(2, "dpi_index"), "0");
}

TEST_F(ProfileFiles, AnExportThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
  const std::string path = dir / "p.xml";
  WriteFile(path, "old");
  EXPECT_EQ(ExportProfileFile(store, 1, "P", dir.path() + "/no/p.xml").status,
            ProfileFileStatus::kCannotWrite);
  // A full disk: the file size limit stops the write part way, as a full disk would.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old;
  tiny.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &tiny);
  const ProfileExportResult full = ExportProfileFile(store, 1, "P", path);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(full.status, ProfileFileStatus::kCannotWrite);
  EXPECT_FALSE(full.error.empty());
  EXPECT_EQ(ReadFile(path), "old");
  // No half-written file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  EXPECT_EQ(ExportProfileFile(store, 6, "P", path).status, ProfileFileStatus::kNoProfile);
}

}  // namespace
}  // namespace zq
