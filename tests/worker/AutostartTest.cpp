/*
 * Checks the desktop autostart entry: turning it on writes one fixed entry file in the autostart
 * folder of the configuration home, turning it off deletes that file, and only an enabled entry
 * that carries the program's own marker key reads as on. The fixture points the configuration home
 * and program folder variables into a temporary folder, so a default-constructed Autostart takes
 * its entry path and Exec line from them. The remaining tests check that failures come back as
 * false, which launcher path goes into the Exec line, and how that path is quoted.
 */
#include "platform/Autostart.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "../platform/TempDir.h"
#include "platform/Paths.h"

namespace zq {
namespace {

// Reads the whole file into one string, so tests can compare the exact entry text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, so the file is closed at the end of this statement and its text is on
// disk before the next line reads it.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

class AutostartTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Members are built in declaration order, so the temporary folder exists before the variable
  // points into it and before `entry` is derived from it.
  test::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
  test::ScopedEnv program{"ZQ_PROGRAM_FOLDER", "/opt/zintor q57/"};
  // The path FilePath must yield: the configuration home, then the "autostart" folder, then the
  // fixed file name.
  std::string entry = dir / "autostart/zintor-q57-mouse.desktop";
};

TEST_F(AutostartTest, OnWritesOneEntryOffRemovesIt) {
  Autostart autostart;
  EXPECT_EQ(autostart.FilePath(), entry);
  EXPECT_FALSE(autostart.IsOn());

  ASSERT_TRUE(autostart.TurnOn());
  EXPECT_TRUE(autostart.IsOn());
  const std::string text = ReadFile(entry);
  EXPECT_EQ(text,
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.0\n"
            "Name=Zintor Q57 mouse\n"
            "Comment=Settings of the Zintor Q57 gaming mouse\n"
            "Exec=\"/opt/zintor q57/zintor-q57-mouse\" -hide\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n"
            "X-Zintor-Q57-Mouse-Autostart=true\n");

  // A second TurnOn leaves the same text and no ".tmp" sibling of the entry behind it.
  ASSERT_TRUE(autostart.TurnOn());
  EXPECT_EQ(ReadFile(entry), text);
  EXPECT_FALSE(FileExists(entry + ".tmp"));

  EXPECT_TRUE(autostart.TurnOff());
  EXPECT_FALSE(FileExists(entry));
  EXPECT_FALSE(autostart.IsOn());
  // Turning off when there is no entry still counts as success.
  EXPECT_TRUE(autostart.TurnOff());
}

TEST_F(AutostartTest, OnlyOurOwnEnabledEntryCountsAsOn) {
  Autostart autostart;
  ASSERT_TRUE(CreateFolderChain(dir / "autostart"));
  struct Case {
    const char* name;
    std::string text;
    bool on;
  };
  // EntryText is exactly what TurnOn writes, so the cases below build their variants by appending
  // keys to it.
  const std::string ours = autostart.EntryText();
  // Appending "X-GNOME-Autostart-enabled=false" after our "=true" line reads as off, so the later
  // copy of a key decides; the marker counts only inside the [Desktop Entry] group.
  const Case cases[] = {
      {"ours", ours, true},
      {"someone else's", "[Desktop Entry]\nType=Application\nExec=other\n", false},
      {"hidden by the desktop", ours + "Hidden=true\n", false},
      {"switched off in the session", ours + "X-GNOME-Autostart-enabled=false\n", false},
      {"marker outside the entry", "[Other]\nX-Zintor-Q57-Mouse-Autostart=true\n", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(entry, c.text);
    EXPECT_EQ(autostart.IsOn(), c.on);
  }
  // Turning on replaces a foreign or disabled entry with ours.
  ASSERT_TRUE(autostart.TurnOn());
  EXPECT_EQ(ReadFile(entry), ours);
}

TEST_F(AutostartTest, FailuresAreReportedNotThrown) {
  // The config folder is a file: nothing can be created below it.
  WriteFile(dir / "file", "x");
  // The explicit constructor takes the entry path and the program path; putting the entry below a
  // regular file makes folder creation fail.
  Autostart blocked(dir / "file/autostart/zintor-q57-mouse.desktop", "/usr/bin/zintor-q57-mouse");
  EXPECT_FALSE(blocked.TurnOn());
  EXPECT_FALSE(blocked.IsOn());
  // Removing an entry that cannot exist is still reported as success.
  EXPECT_TRUE(blocked.TurnOff());
  // A folder where the entry should be cannot be removed as an entry.
  ASSERT_TRUE(CreateFolderChain(entry));
  EXPECT_FALSE(Autostart().IsOn());
  EXPECT_FALSE(Autostart().TurnOn());
  EXPECT_FALSE(Autostart().TurnOff());
}

// LauncherPath returns the link in the prefix's bin folder only when that link resolves to the
// program inside the given folder; otherwise it returns the program path in that folder.
TEST(LauncherPath, TheInstalledLinkWhenItLeadsToThisProgram) {
  test::TempDir dir;
  const std::string prefix = dir / "usr";
  const std::string folder = prefix + "/lib/zintor-q57-mouse/";
  ASSERT_TRUE(CreateFolderChain(folder));
  ASSERT_TRUE(CreateFolderChain(prefix + "/bin"));
  WriteFile(folder + "zintor-q57-mouse", "");
  WriteFile(dir / "other", "");
  const std::string link = prefix + "/bin/zintor-q57-mouse";

  // No link (a copied tree), a link to something else, then the package's link.
  EXPECT_EQ(LauncherPath(folder), folder + "zintor-q57-mouse");
  ASSERT_EQ(::symlink((dir / "other").c_str(), link.c_str()), 0);
  EXPECT_EQ(LauncherPath(folder), folder + "zintor-q57-mouse");
  ASSERT_EQ(::unlink(link.c_str()), 0);
  // A relative target is resolved from the link's own bin folder, which leads to the program in
  // lib.
  ASSERT_EQ(::symlink("../lib/zintor-q57-mouse/zintor-q57-mouse", link.c_str()), 0);
  EXPECT_EQ(LauncherPath(folder), link);
  // A folder given without its trailing slash gives the same link.
  EXPECT_EQ(LauncherPath(prefix + "/lib/zintor-q57-mouse"), link);
  // A build tree keeps the program's own path.
  EXPECT_EQ(LauncherPath("/home/me/zq/build/asan/bin/"), "/home/me/zq/build/asan/bin/zintor-q57-mouse");
}

TEST(QuoteExecArgument, EscapesWhatTheDesktopEntryFormatReserves) {
  EXPECT_EQ(QuoteExecArgument("/usr/bin/zq"), "\"/usr/bin/zq\"");
  EXPECT_EQ(QuoteExecArgument("/a b/zq"), "\"/a b/zq\"");
  // Each reserved character (quote, dollar, backquote, backslash) gets a backslash, and every
  // backslash is then doubled again. For example, /a"b becomes "/a\\"b" in the file, and a lone
  // backslash becomes four; a percent sign is doubled instead.
  EXPECT_EQ(QuoteExecArgument("/a\"b"), "\"/a\\\\\"b\"");
  EXPECT_EQ(QuoteExecArgument("/a$b`c"), "\"/a\\\\$b\\\\`c\"");
  EXPECT_EQ(QuoteExecArgument("/a\\b"), "\"/a\\\\\\\\b\"");
  EXPECT_EQ(QuoteExecArgument("/100%/zq"), "\"/100%%/zq\"");
}

}  // namespace
}  // namespace zq
