// The command line as a script uses it: the real program in processes of its own, headless when
// no window runs, and through a running window (a second process) when one does.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../shell/ProgramRig.h"

namespace zq::test {
namespace {

class Commands : public ::testing::Test {
 protected:
  Commands() {
    mkdir((tmp / "run").c_str(), 0700);
    env = {{"HOME", tmp / "home"},
           {"XDG_CONFIG_HOME", tmp / "config"},
           {"XDG_RUNTIME_DIR", tmp / "run"},
           {"QT_QPA_PLATFORM", "offscreen"}};
  }
  std::string Database() const {
    return tmp / "home/Documents/Zintor Q57 mouse MouseDbFiles/db/Q57_data_kvr.db";
  }
  struct Result {
    int code;
    std::string out;
    std::string err;
  };
  Result Command(const std::vector<std::string>& args) {
    Program program(tmp, args, env, "command" + std::to_string(++runs));
    const int code = program.Wait(120s).value_or(-1);
    return {code, program.Stdout(), program.Stderr()};
  }
  std::string StoredDpi2() {
    const auto rows = Query(Database(),
                            "SELECT value FROM t_configdata WHERE profile = 1 AND "
                            "key = 'dpi_group2_value'");
    return rows.size() == 1 ? rows[0][0] : "";
  }

  TempDir tmp;
  std::map<std::string, std::string> env;
  int runs = 0;
};

TEST_F(Commands, HeadlessWithoutAWindowStoresTheRoundedValue) {
  const Result set = Command({"--simulate", "set", "dpi_group2_value", "1650"});
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(StoredDpi2(), "1700");

  const Result bad = Command({"--simulate", "set", "dpi_group2_value", "abc"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("dpi_group2_value"), std::string::npos) << bad.err;
  EXPECT_EQ(StoredDpi2(), "1700");

  const Result help = Command({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: zintor-q57-mouse"), std::string::npos);
}

TEST_F(Commands, ARunningWindowCarriesThemOutAndTheTraceShowsTheSettingsBlock) {
  const std::string trace = tmp / "trace.log";
  Program window(tmp, {"--simulate", "-hide", "--trace-hid", trace}, env, "window");
  ASSERT_TRUE(window.Started());
  // The window answers once it has taken over the mouse and the store.
  Result status{};
  for (int i = 0; i < 100; ++i) {
    status = Command({"status"});
    if (status.code == 0 && status.out.find("connection: cable") != std::string::npos) break;
    std::this_thread::sleep_for(200ms);
  }
  ASSERT_NE(status.out.find("connection: cable"), std::string::npos) << status.err;

  const Result set = Command({"set", "dpi_group2_value", "1650"});
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(StoredDpi2(), "1700");
  const Result apply = Command({"apply"});
  ASSERT_EQ(apply.code, 0) << apply.err;
  EXPECT_EQ(Command({"get", "dpi_group2_value"}).out, "1700\n");
  EXPECT_EQ(Command({"set", "dpi_group2_value", "25000"}).code, 2);

  // Headless this would be a fresh simulated mouse; the window's mouse shows what it was sent.
  const Result read = Command({"read"});
  EXPECT_EQ(read.code, 0) << read.err;
  EXPECT_EQ(StoredDpi2(), "1700");

  std::ifstream in(trace);
  std::string block;
  for (std::string line; std::getline(in, line);) {
    if (line.find(" write 00 55 0f ") != std::string::npos) block = line;
  }
  EXPECT_NE(block.find(" a4 06 "), std::string::npos) << block;  // 1700, little-endian

  Program exit(tmp, {"--send", "1691", "0", "610"}, env, "exit");
  EXPECT_EQ(exit.Wait(20s), std::optional<int>(0));
  EXPECT_EQ(window.Wait(20s), std::optional<int>(0)) << window.Stderr();
}

}  // namespace
}  // namespace zq::test
