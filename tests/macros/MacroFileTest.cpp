// The macro file as a user meets it: the exact bytes an export writes, what a re-import gives
// back, where the file lands whatever the macro's name, exports that cannot be written, and
// files whose values no program of ours would have written.

#include "macros/MacroFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "TempDir.h"
#include "device/codec/MacroImage.h"
#include "macros/MacroModel.h"
#include "store/ConfigStore.h"

namespace zq {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

using test::ReadFile;
using test::WriteFile;

// Returns only names directly in the folder, without recursion, in iteration order. The tests use
// only the count or emptiness.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

class MacroFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "db");
    // Each test gets a fresh database named "t" under its own temporary folder, plus an empty out/
    // folder for exports.
    ASSERT_TRUE(store.OpenDatabase(dir.path() + "/", "t"));
    fs::create_directory(out);
  }

  // A macro with the given items, numbered in list order.
  int AddMacro(const Macro& m, const std::vector<RecordItem>& items) {
    const int id = store.InsertMacro(m);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(store.AddMacroRecords(ToMacroRecords(id, items)));
    return id;
  }

  // Every call overwrites the same dir/in.xml, so a test can import several texts one after
  // another.
  MacroImportResult ImportText(const std::string& text) {
    const std::string path = dir / "in.xml";
    WriteFile(path, text);
    return ImportMacroFile(store, path);
  }

  // Declaration order matters: out is built from dir, so dir must be initialised first.
  TempDir dir;
  std::string out = dir / "out";
  ConfigStore store;
};

// A key named with an apostrophe and an ampersand, and a delay whose text starts with a blank:
// the texts that escaping and trimming would break.
const std::vector<RecordItem> kTwoItems = {
    {DownItemText("Rock'n&Roll"), 2, 222, 7001},
    {DelayItemText(10), 1, 10, 7002},
};

TEST_F(MacroFileTest, TwoItemsExportAsEightCrLfLinesByteForByte) {
  const int id = AddMacro({0, "M&M's", 0, 3, 2, 40}, kTwoItems);
  const MacroExportResult r = ExportMacroFile(store, id, "M&M's", out, 123456);
  ASSERT_EQ(r.status, MacroFileStatus::kOk) << r.error;
  // The file name keeps the name's & and ' as they are; only the XML content is escaped.
  EXPECT_EQ(r.path, out + "/M&M's-123456.xml");
  // Every line ends in CRLF. Item indices come from list order (0 and 1), and the macroinfo
  // numbers follow the Macro fields after the name.
  EXPECT_EQ(ReadFile(r.path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<macro>\r\n"
            "<macroinfo macro_name=\"M&amp;M&apos;s\" macro_type=\"0\" play_times=\"3\" "
            "delay_type=\"2\" delay_time=\"40\"/>\r\n"
            "<macroitems>\r\n"
            "<item desc=\"\xE2\x86\x93  Rock&apos;n&amp;Roll\" index=\"0\" type=\"2\" value=\"222\" "
            "timestamp=\"7001\"/>\r\n"
            "<item desc=\" -   10 ms\" index=\"1\" type=\"1\" value=\"10\" timestamp=\"7002\"/>\r\n"
            "</macroitems>\r\n"
            "</macro>\r\n");
}

TEST_F(MacroFileTest, MacroWithoutItemsExportsAnEmptyItemsElement) {
  const int id = AddMacro({0, "Empty", 1, 1, 0, 0}, {});
  const MacroExportResult r = ExportMacroFile(store, id, "Empty", out, -5);
  ASSERT_EQ(r.status, MacroFileStatus::kOk);
  // The tick is printed signed, as it comes.
  EXPECT_EQ(r.path, out + "/Empty--5.xml");
  EXPECT_NE(ReadFile(r.path).find("<macroitems/>\r\n</macro>\r\n"), std::string::npos);
}

TEST_F(MacroFileTest, ExportAndImportGiveTheSameMacroTwice) {
  const std::vector<RecordItem> items = {
      kTwoItems[0],
      {UpItemText("Rock'n&Roll"), 3, 222, 7001},
      {UpItemText(kScrollUpName), 4, 1, 9},
      {UpItemText(kScrollUpName), 5, 2, 9},
      {EditedMoveText(3, true, 2, true), 12, 0x8283, 11},
      kTwoItems[1],
  };
  const Macro original{0, "Copy me", 0, 7, 2, 250};
  const int id = AddMacro(original, items);
  const MacroExportResult r = ExportMacroFile(store, id, original.name, out, 1);
  ASSERT_EQ(r.status, MacroFileStatus::kOk);

  std::vector<MacroRecord> before;
  store.ListMacroRecords(id, before);
  std::vector<int> ids;
  // Imports the same file twice. Each import must rebuild the same header fields and the same
  // records, in the same order, as the original.
  for (int round = 0; round < 2; ++round) {
    const MacroImportResult in = ImportMacroFile(store, r.path);
    ASSERT_EQ(in.status, MacroFileStatus::kOk);
    EXPECT_EQ(in.name, original.name);
    ids.push_back(in.macro_id);
    Macro m;
    ASSERT_TRUE(store.GetMacro(in.macro_id, m));
    EXPECT_EQ(m.name, original.name);
    EXPECT_EQ(m.play_type, original.play_type);
    EXPECT_EQ(m.play_times, original.play_times);
    EXPECT_EQ(m.delay_type, original.delay_type);
    EXPECT_EQ(m.delay_time, original.delay_time);
    std::vector<MacroRecord> after;
    store.ListMacroRecords(in.macro_id, after);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].desc, before[i].desc) << i;
      EXPECT_EQ(after[i].type, before[i].type) << i;
      EXPECT_EQ(after[i].value, before[i].value) << i;
      EXPECT_EQ(after[i].delay_time, before[i].delay_time) << i;
      EXPECT_EQ(after[i].record_index, before[i].record_index) << i;
    }
  }
  // Two imports, two macros of the same name.
  EXPECT_NE(ids[0], ids[1]);
  std::vector<Macro> all;
  // The original plus two imported copies gives 3.
  EXPECT_EQ(store.ListMacros(all), 3);
}

// Path separators, NUL and tab become underscores, and leading dots are replaced while inner ones
// stay. "../../etc/passwd" gives "___" for the leading "../", keeps the next "..", and turns its
// "/" into "_".
TEST(MacroFileName, IsOneSafeNameInsideTheFolder) {
  struct Case {
    std::string name;
    std::string file;
  };
  const Case cases[] = {
      {"Macro 1", "Macro 1-42.xml"},
      {"../../etc/passwd", "___.._etc_passwd-42.xml"},
      {"a/b", "a_b-42.xml"},
      {std::string("nul\0here", 8), "nul_here-42.xml"},
      {".", "_-42.xml"},
      {"..", "__-42.xml"},
      {".hidden", "_hidden-42.xml"},
      {"", "-42.xml"},
      {"tab\there", "tab_here-42.xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(MacroFileName(c.name, 42), c.file) << c.name;

  // A long name is cut to what one file name holds, never in the middle of a character.
  std::string longName;
  // 200 three-byte characters make 600 bytes. The suffix for INT_MIN, "--2147483648.xml", is 16
  // bytes. The name part before it must be a multiple of 3 bytes, so no character is split.
  for (int i = 0; i < 200; ++i) longName += "\xE5\xAE\x8F";  // 宏
  // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
  const std::string file = MacroFileName(longName, -2147483647 - 1);
  EXPECT_LE(file.size(), 255u);
  EXPECT_EQ(file.substr(file.size() - 16), "--2147483648.xml");
  EXPECT_EQ((file.size() - 16) % 3, 0u);
}

TEST_F(MacroFileTest, NamesThatLookLikePathsStayInTheChosenFolder) {
  for (const std::string name : {"../escape", "/abs/path", "..", "."}) {
    const int id = AddMacro({0, name, 0, 1, 1, 0}, kTwoItems);
    const MacroExportResult r = ExportMacroFile(store, id, name, out, 7);
    ASSERT_EQ(r.status, MacroFileStatus::kOk) << name << ": " << r.error;
    EXPECT_EQ(fs::path(r.path).parent_path(), fs::path(out)) << name;
  }
  EXPECT_EQ(FilesIn(out).size(), 4u);
  // Only db and out are expected here; this test never writes in.xml.
  EXPECT_EQ(FilesIn(dir.path()).size(), 2u);  // the database folder and out/, nothing escaped
}

TEST_F(MacroFileTest, AnExistingFileIsNeverReplaced) {
  const int id = AddMacro({0, "M", 0, 1, 1, 0}, kTwoItems);
  WriteFile(out + "/M-100.xml", "older export");
  const MacroExportResult r = ExportMacroFile(store, id, "M", out, 100);
  ASSERT_EQ(r.status, MacroFileStatus::kOk);
  // The tick is raised by one until the name is free, so 100 becomes 101.
  EXPECT_EQ(r.path, out + "/M-101.xml");
  EXPECT_EQ(ReadFile(out + "/M-100.xml"), "older export");
}

TEST_F(MacroFileTest, ExportThatCannotBeWrittenSaysSoAndLeavesNoFile) {
  const int id = AddMacro({0, "M", 0, 1, 1, 0}, kTwoItems);
  // No such folder, and a "folder" that is a file.
  WriteFile(dir / "plain", "x");
  for (const std::string& folder : {dir / "missing", dir / "plain"}) {
    const MacroExportResult r = ExportMacroFile(store, id, "M", folder, 1);
    EXPECT_EQ(r.status, MacroFileStatus::kCannotWrite) << folder;
    EXPECT_FALSE(r.error.empty());
  }
  // A full disk: the file size limit stops the write part way, as a full disk would.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignoring it
  // makes the write fail with an error instead.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old;
  tiny.rlim_cur = 64;
  // 64 bytes is less than one full export, so the write stops part way.
  setrlimit(RLIMIT_FSIZE, &tiny);
  const MacroExportResult full = ExportMacroFile(store, id, "M", out, 1);
  // Limit and handler are restored before any check, so a failing check cannot leave the test
  // process limited.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(full.status, MacroFileStatus::kCannotWrite);
  // The partial file must be gone, not left truncated in out/.
  EXPECT_TRUE(FilesIn(out).empty());

  // An id with no macro gives its own status rather than a write error.
  EXPECT_EQ(ExportMacroFile(store, id + 99, "M", out, 1).status, MacroFileStatus::kNoMacro);
}

TEST_F(MacroFileTest, FilesThatAreNoMacroFilesStoreNothing) {
  struct Case {
    const char* name;
    std::string text;
    MacroFileStatus status;
  };
  const Case cases[] = {
      {"not xml", "hello", MacroFileStatus::kNotAMacroFile},
      {"unended", "<macro><macroinfo macro_name=\"x\"/>", MacroFileStatus::kNotAMacroFile},
      {"other root", "<profile/>", MacroFileStatus::kNotAMacroFile},
      {"empty", "", MacroFileStatus::kNotAMacroFile},
  };
  // Malformed, unended, wrong-root and empty texts all give the same status, while a missing file
  // gives kCannotRead.
  for (const Case& c : cases) EXPECT_EQ(ImportText(c.text).status, c.status) << c.name;
  EXPECT_EQ(ImportMacroFile(store, dir / "nothing.xml").status, MacroFileStatus::kCannotRead);
  std::vector<Macro> macros;
  EXPECT_EQ(store.ListMacros(macros), 0);
}

// Each case wraps one macroinfo in a bare macro element. The expectations show how each field is
// brought into range: play_times 99999999999 becomes 255 and 0 becomes 1; with delay_type 2 a time
// of -7 becomes 10; macro_type 9 becomes 0; delay_type -1 becomes 1 with time 0.
TEST_F(MacroFileTest, ImportMakesEveryValueOneTheMouseCanTake) {
  struct Case {
    const char* name;
    std::string info;  // the macroinfo element, or nothing
    Macro expected;
  };
  const Case cases[] = {
      {"no macroinfo", "", {0, "", 0, 1, 0, 0}},
      {"missing numbers", "<macroinfo macro_name=\"n\"/>", {0, "n", 0, 1, 0, 0}},
      {"huge counts",
       "<macroinfo macro_name=\"h\" macro_type=\"0\" play_times=\"99999999999\" delay_type=\"2\" "
       "delay_time=\"-7\"/>",
       {0, "h", 0, 255, 2, 10}},
      {"unknown types",
       "<macroinfo macro_name=\"u\" macro_type=\"9\" play_times=\"300\" delay_type=\"-1\" "
       "delay_time=\"500\"/>",
       {0, "u", 0, 255, 1, 0}},
      {"loop mode", "<macroinfo macro_type=\"2\" play_times=\"0\" delay_type=\"0\" delay_time=\"9\"/>",
       {0, "", 2, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    const MacroImportResult r = ImportText("<macro>" + c.info + "</macro>");
    ASSERT_EQ(r.status, MacroFileStatus::kOk) << c.name;
    Macro m;
    ASSERT_TRUE(store.GetMacro(r.macro_id, m)) << c.name;
    EXPECT_EQ(m.name, c.expected.name) << c.name;
    EXPECT_EQ(m.play_type, c.expected.play_type) << c.name;
    EXPECT_EQ(m.play_times, c.expected.play_times) << c.name;
    EXPECT_EQ(m.delay_type, c.expected.delay_type) << c.name;
    EXPECT_EQ(m.delay_time, c.expected.delay_time) << c.name;
  }

  // Items: unknown types are left out, delays held to 1..15000 ms, indices kept with their gaps.
  const MacroImportResult r = ImportText(
      "<macro><macroitems>"
      "<item desc=\"a\" index=\"5\" type=\"0\" value=\"1\" timestamp=\"1\"/>"
      "<item desc=\"b\" index=\"9\" type=\"1\" value=\"0\" timestamp=\"2\"/>"
      "<item desc=\"c\" index=\"2\" type=\"13\" value=\"1\" timestamp=\"3\"/>"
      "<item desc=\"d\" index=\"40\" type=\"1\" value=\"99999\" timestamp=\"4\"/>"
      "<item desc=\"e\" index=\"7\" type=\"6\" value=\"-3\"/>"
      "</macroitems></macro>");
  ASSERT_EQ(r.status, MacroFileStatus::kOk);
  // Types 0 and 13 are the two left out. Item e is kept even though it has no timestamp and a
  // negative value.
  EXPECT_EQ(r.skipped, 2);
  std::vector<MacroRecord> items;
  store.ListMacroRecords(r.macro_id, items);
  // Records come back ordered by index, not file order: e (7), b (9), d (40). Value 0 is raised to
  // 1 and 99999 is cut to 15000.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].desc, "e");
  EXPECT_EQ(items[0].record_index, 7);
  EXPECT_EQ(items[0].delay_time, 0);  // no timestamp: 0
  EXPECT_EQ(items[1].value, 1);
  EXPECT_EQ(items[1].record_index, 9);
  EXPECT_EQ(items[2].value, 15000);
  EXPECT_EQ(items[2].record_index, 40);
}

// Every item has type 2 and value 65, and index and timestamp both equal i. Items are separated by
// CRLF.
std::string ManyItems(int count) {
  std::string text = "<macro><macroinfo macro_name=\"big\"/><macroitems>\r\n";
  for (int i = 0; i < count; ++i) {
    text += "<item desc=\"\xE2\x86\x93  A\" index=\"" + std::to_string(i) +
            "\" type=\"2\" value=\"65\" timestamp=\"" + std::to_string(i) + "\"/>\r\n";
  }
  return text + "</macroitems></macro>";
}

TEST_F(MacroFileTest, HundredThousandItemsImportWholeAndLeaveTheMacroMemoryWellFormed) {
  const MacroImportResult r = ImportText(ManyItems(100000));
  ASSERT_EQ(r.status, MacroFileStatus::kOk);
  EXPECT_EQ(r.items, 100000);
  const int small = AddMacro({0, "small", 0, 1, 1, 0}, kTwoItems);

  std::vector<Macro> macros;
  store.ListMacros(macros);
  std::vector<std::vector<MacroRecord>> items(macros.size());
  // items[i] follows ListMacros order. The size check on items[0] confirms that the imported
  // macro, the first inserted, comes first.
  for (size_t i = 0; i < macros.size(); ++i) store.ListMacroRecords(macros[i].macro_id, items[i]);
  ASSERT_EQ(items[0].size(), 100000u);
  // The macro that can never fit is left out; the next one is still held.
  const codec::MacroImage image = codec::BuildMacroImage(items);
  // The image builder skips macro 0, which can never fit, yet still places macro 1 and keeps the
  // total within kMacroImageSize.
  EXPECT_FALSE(image.placement.Holds(0));
  EXPECT_TRUE(image.placement.Holds(1));
  EXPECT_LE(image.length, codec::kMacroImageSize);
  EXPECT_EQ(macros[1].macro_id, small);
}

TEST_F(MacroFileTest, ImportThatTheStoreRefusesPartWayLeavesNothing) {
  {
    // The guard lives only in this block, so it is released before the import runs through the
    // same store.
    std::lock_guard lock(store.Lock());
    // The trigger aborts the insert of index 2999, the last of the 3000 items, so the failure
    // comes after every other record has gone in.
    ASSERT_EQ(store.Database().Execute(
                  "CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.record_index = "
                  "2999 BEGIN SELECT RAISE(ABORT, 'disk full'); END;"),
              0);
  }
  const MacroImportResult r = ImportText(ManyItems(3000));
  EXPECT_EQ(r.status, MacroFileStatus::kStoreFailed);
  std::vector<Macro> macros;
  // The import must leave neither the macro nor any of its first 2999 records.
  EXPECT_EQ(store.ListMacros(macros), 0);
  // No items were left behind under the id the macro had for a moment.
  std::lock_guard lock(store.Lock());
  SQLiteStatement count;
  store.Database().Prepare(count, "SELECT COUNT(*) FROM t_macrorecord");
  ASSERT_EQ(count.Step(), 100);  // SQLITE_ROW
  EXPECT_EQ(count.ColumnInt(0), 0);
}

}  // namespace
}  // namespace zq
