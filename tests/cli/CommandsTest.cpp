// The commands of the command line run headless on a store of their own and the simulated mouse:
// what they store, what reaches the mouse, what the trace shows, and that bad input stores
// nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../platform/TempDir.h"
#include "device/HidTrace.h"
#include "platform/Paths.h"
#include "shell/cli/CommandLine.h"
#include "shell/cli/Commands.h"
#include "shell/cli/HeadlessTarget.h"
#include "sim/FirmwareDecoders.h"
#include "sim/SimBackend.h"
#include "buttons/FunctionCatalogue.h"

namespace zq::cli {
namespace {

// Members are initialized in declaration order, so tmp, the XDG_CONFIG_HOME override, the clock,
// the mouse and the registry all exist before this body runs. Every report between the target and
// the simulated mouse passes through the TracingBackend and is written to tmp/trace.
class Headless : public ::testing::Test {
 protected:
  explicit Headless(bool plugged = true) {
    if (plugged) mouse->Plug();
    std::string error;
    trace = std::make_shared<HidTrace>();
    EXPECT_TRUE(trace->Open(tmp / "trace", error)) << error;
    target = std::make_unique<HeadlessTarget>(
        std::make_shared<TracingBackend>(std::make_shared<sim::SimBackend>(mouse), trace), clock,
        registry, GetProgramFolder(), tmp / "data/");
    // The database folder under the data folder is made before Start runs.
    EXPECT_TRUE(CreateFolderChain(tmp / "data/db"));
    EXPECT_TRUE(target->Start(error)) << error;
  }

  // Runs with tmp as the working folder, so relative paths such as "." or "broken.xml" resolve
  // inside it.
  CommandReply Run(const std::vector<std::string>& args) {
    return RunCommand(ParseCommandArgs(args), *target, tmp.path());
  }
  std::string Out(const std::vector<std::string>& args) {
    const CommandReply reply = Run(args);
    EXPECT_EQ(reply.code, kExitOk) << reply.err;
    return reply.out;
  }
  // The command code of every report written to the mouse, in order.
  std::vector<std::string> WrittenCommands() {
    std::ifstream in(tmp / "trace");
    std::vector<std::string> codes;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string stamp, direction, report_id, marker, code;
      words >> stamp >> direction >> report_id >> marker >> code;
      if (direction == "write") codes.push_back(code);
    }
    return codes;
  }
  // Everything a refused command could have touched, as the commands themselves show it.
  std::string StoreState() {
    std::string state;
    for (const char* profile : {"1", "2", "3", "4", "5"}) {
      state += Run({"get", "--json", "--profile", profile}).out;
      state += Run({"button", "list", "--profile", profile}).out;
    }
    return state + Run({"macro", "list"}).out + Run({"profile", "list"}).out;
  }
  std::string TraceLineOf(const std::string& direction, const std::string& code) {
    std::ifstream in(tmp / "trace");
    std::string found;
    for (std::string line; std::getline(in, line);) {
      // Keeps overwriting found, so the latest matching report wins, or "" if none matches.
      if (line.find(" " + direction + " 00 55 " + code + " ") != std::string::npos) found = line;
    }
    return found;
  }

  test::TempDir tmp;
  test::ScopedEnv config{"XDG_CONFIG_HOME", tmp / "config"};
  VirtualClock clock;
  std::shared_ptr<sim::SimulatedMouse> mouse = std::make_shared<sim::SimulatedMouse>(clock);
  Registry registry{tmp / "config"};
  std::shared_ptr<HidTrace> trace;
  std::unique_ptr<HeadlessTarget> target;
};

TEST_F(Headless, SetStoresTheValueThePageWouldAndApplyCarriesItToTheMouse) {
  // 1650 is stored as 1700; a later line checks that 1700 is also what reaches the mouse.
  ASSERT_EQ(Run({"set", "dpi_group2_value", "1650"}).code, kExitOk);
  EXPECT_EQ(Out({"get", "dpi_group2_value"}), "1700\n");
  ASSERT_EQ(Run({"set", "--profile", "2", "button_respondtime", "7"}).code, kExitOk);
  EXPECT_EQ(Out({"get", "button_respondtime", "--profile=2"}), "7\n");
  // The value set for profile 2 must leave the current profile's value alone.
  EXPECT_NE(Out({"get", "button_respondtime"}), "7\n");

  // The writes made before apply are remembered, so only apply's own writes are compared below.
  const std::vector<std::string> before = WrittenCommands();
  const CommandReply applied = Run({"apply"});
  ASSERT_EQ(applied.code, kExitOk) << applied.err;
  EXPECT_EQ(sim::DecodeSettingsBlock(mouse->SettingsBlock(0)).levels[2].dpi, 1700);

  // The apply in the trace: the macro image ends with 0x10, then the key reports of the five
  // profiles, the settings block, the active DPI level and the report rate.
  const std::vector<std::string> all = WrittenCommands();
  const std::vector<std::string> apply(all.begin() + static_cast<long>(before.size()), all.end());
  const std::vector<std::string> tail = {"10", "09", "09", "09", "09", "09", "0f", "22", "23"};
  ASSERT_GE(apply.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(apply.end() - static_cast<long>(tail.size()), apply.end()),
            tail);
  // 1700 = 0x06a4, little-endian, in the settings block as written.
  EXPECT_NE(TraceLineOf("write", "0f").find(" a4 06 "), std::string::npos);
  // The mouse's reply comes without a report id.
  std::ifstream in(tmp / "trace");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" read aa 0f "), std::string::npos);
}

TEST_F(Headless, ButtonsAndMacrosByName) {
  ASSERT_GT(target->Store().CreateMacro("Reload"), 0);
  const CommandReply exported = Run({"macro", "export", "Reload", "."});
  ASSERT_EQ(exported.code, kExitOk) << exported.err;
  // The reply is the written path followed by a newline; the newline is stripped.
  const std::string file = exported.out.substr(0, exported.out.size() - 1);
  EXPECT_EQ(file.rfind(tmp.path() + "/Reload-", 0), 0u) << file;

  // Positions 4, 5 and 7 get a key combination, a macro and a media function; position 1 is
  // untouched and must still list its default.
  ASSERT_EQ(Run({"button", "set", "4", "key", "ctrl+shift+c"}).code, kExitOk);
  ASSERT_EQ(Run({"button", "set", "5", "macro", "Reload"}).code, kExitOk);
  ASSERT_EQ(Run({"button", "set", "7", "media", "3"}).code, kExitOk);
  const std::string list = Out({"button", "list"});
  EXPECT_NE(list.find("4 forward button: key ctrl+shift+c\n"), std::string::npos) << list;
  EXPECT_NE(list.find("5 back button: macro Reload\n"), std::string::npos) << list;
  EXPECT_NE(list.find("7 wheel up: media 3\n"), std::string::npos) << list;
  EXPECT_NE(list.find("1 left button: left\n"), std::string::npos) << list;

  // A second macro of the same name makes the name ambiguous.
  ASSERT_EQ(Run({"macro", "import", file}).code, kExitOk);
  EXPECT_EQ(Out({"macro", "list", "--json"}),
            "[{\"number\":1,\"name\":\"Reload\",\"items\":0},"
            "{\"number\":2,\"name\":\"Reload\",\"items\":0}]\n");
  // The ambiguous name is refused as bad input, so position 5 keeps the first macro.
  EXPECT_EQ(Run({"button", "set", "5", "macro", "Reload"}).code, kExitBadInput);

  ASSERT_EQ(Run({"apply"}).code, kExitOk);
  // The slots are decoded from what the mouse holds for profile 0 after apply, not from the store.
  const auto key = sim::DecodeSlot(mouse->KeyCodesOf(0), SlotOfPosition(4));
  EXPECT_EQ(key.action, sim::ButtonAction::Key);
  EXPECT_EQ(key.modifiers, 3);  // ctrl + shift
  EXPECT_EQ(key.usage, 0x06);   // c
  EXPECT_EQ(sim::DecodeSlot(mouse->KeyCodesOf(0), SlotOfPosition(5)).action,
            sim::ButtonAction::Macro);
}

TEST_F(Headless, BadInputNamesWhatIsWrongAndStoresNothing) {
  // Both files land in tmp, the working folder of Run, so the import cases below find them by
  // their bare names.
  std::ofstream(tmp / "not-a-macro.xml") << "<profile><x/></profile>";
  std::ofstream(tmp / "broken.xml") << "<macro><macroinfo";
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"frob"}, "unknown command 'frob'"},
      {{"--bogus", "status"}, "unknown option '--bogus'"},
      {{"get", "--profile", "x"}, "--profile takes a profile number"},
      {{"set", "dpi_group2_value"}, "usage: zintor-q57-mouse set KEY VALUE"},
      {{"set", "no_such_key", "1"}, "no_such_key"},
      {{"set", "dpi_group2_value", "99999"}, "200..24000"},
      {{"set", "dpi_group2_value", "12x"}, "dpi_group2_value"},
      {{"set", "button_respondtime", "21"}, "button_respondtime"},
      {{"set", "report_rate", "0"}, "report_rate"},
      {{"set", "dpi_flag", "3"}, "dpi_flag"},
      {{"set", "--profile", "9", "dpi_index", "1"}, "there is no profile 9"},
      {{"get", "no_such_key"}, "unknown configuration key 'no_such_key'"},
      {{"profile", "use", "7"}, "there is no profile 7"},
      {{"profile", "use", "two"}, "'two' is not a profile number"},
      {{"profile", "frob"}, "usage: zintor-q57-mouse profile"},
      {{"button", "set", "6", "left"}, "'6' is not a button position"},
      {{"button", "set", "1", "frob"}, "unknown button function 'frob'"},
      {{"button", "set", "1", "left", "now"}, "'left' takes no operand"},
      {{"button", "set", "1", "key", "ctrl+nokey"}, "no key is named 'nokey'"},
      {{"button", "set", "1", "key", "hyper+c"}, "'hyper' is not a modifier"},
      {{"button", "set", "1", "macro", "Nothing"}, "no macro is named 'Nothing'"},
      {{"button", "set", "1", "media", "9"}, "'media' takes a number from 1 to 8"},
      {{"button", "set", "1", "emoji", "0"}, "'emoji' takes a number from 1 to"},
      {{"macro", "import", "missing.xml"}, "cannot read 'missing.xml'"},
      {{"macro", "import", "not-a-macro.xml"}, "is not a macro file"},
      {{"macro", "import", "broken.xml"}, "is not a macro file"},
      {{"macro", "export", "Nothing", "."}, "no macro is named 'Nothing'"},
      {{"apply", "now"}, "usage: zintor-q57-mouse apply"},
  };
  const std::string before = StoreState();
  // Each refusal must exit with kExitBadInput, carry the expected phrase in err and print nothing
  // on out.
  for (const auto& c : cases) {
    const CommandReply reply = Run(c.args);
    EXPECT_EQ(reply.code, kExitBadInput) << c.args[0] << " " << reply.err;
    EXPECT_NE(reply.err.find(c.says), std::string::npos) << reply.err;
    EXPECT_EQ(reply.out, "");
  }
  // No case may have changed anything any listing command shows.
  EXPECT_EQ(StoreState(), before);
}

TEST_F(Headless, ProfileUseAndResetWorkOnTheCurrentProfile) {
  ASSERT_EQ(Run({"profile", "use", "3"}).code, kExitOk);
  EXPECT_EQ(target->CurrentProfile(), 3);
  EXPECT_NE(Out({"profile", "list"}).find("3 * "), std::string::npos);
  // The untouched value is recorded so the reset can be checked against it.
  const std::string fresh = Out({"get", "dpi_group0_value"});
  ASSERT_EQ(Run({"set", "dpi_group0_value", "5000"}).code, kExitOk);
  ASSERT_EQ(Run({"button", "set", "1", "disabled"}).code, kExitOk);

  // The reset must undo both the DPI value and the disabled button on profile 3.
  const CommandReply reset = Run({"profile", "reset"});
  ASSERT_EQ(reset.code, kExitOk) << reset.err;
  EXPECT_EQ(Out({"get", "dpi_group0_value"}), fresh);
  EXPECT_NE(Out({"button", "list"}).find("1 left button: left\n"), std::string::npos);
  // The reset kept the current profile.
  EXPECT_NE(Out({"status"}).find("profile: 3\n"), std::string::npos);
}

TEST_F(Headless, ProfileFilesAreNotAvailableYet) {
  const CommandReply reply = Run({"profile", "export", "1", "p.xml"});
  // An unsupported feature fails with kExitFailed rather than kExitBadInput.
  EXPECT_EQ(reply.code, kExitFailed);
  EXPECT_NE(reply.err.find("not available"), std::string::npos);
}

class WithoutMouse : public Headless {
 protected:
  // The mouse is never plugged, so the target starts with no device.
  WithoutMouse() : Headless(false) {}
};

TEST_F(WithoutMouse, ApplyAndReadFailWithTheReasonButTheStoreWorks) {
  for (const char* task : {"apply", "read"}) {
    const CommandReply reply = Run({task});
    EXPECT_EQ(reply.code, kExitFailed);
    // Apply and read both need the mouse; the store commands below must still work without it.
    EXPECT_EQ(reply.err, "no mouse is connected\n");
  }
  ASSERT_EQ(Run({"set", "dpi_index", "2"}).code, kExitOk);
  EXPECT_EQ(Out({"get", "dpi_index"}), "2\n");
  // With no mouse, the status reports connection "none" and profile 1 in place of device values.
  EXPECT_EQ(Out({"status", "--json"}),
            "{\"connection\":\"none\",\"firmware\":\"0.0.0\",\"receiver_firmware\":\"0.0.0\","
            "\"battery_level\":0,\"battery_state\":2,\"profile\":1}\n");
}

TEST(CommandArgs, WindowStartsStayWindowStartsAndEverythingElseIsACommand) {
  const struct {
    std::vector<const char*> argv;
    bool command;
  } cases[] = {
      {{"p"}, false},
      {{"p", "-hide"}, false},
      {{"p", "--simulate", "--trace-hid", "t.log"}, false},
      {{"p", "--send", "1691", "0", "610"}, false},
      {{"p", "--simulate", "set", "dpi_index", "1"}, true},
      {{"p", "--trace-hid", "status"}, false},  // "status" is the trace file here
      {{"p", "--help"}, true},
      {{"p", "frob"}, true},
  };
  for (const auto& c : cases) {
    // --trace-hid takes the next word as its file, so "status" there is not a command; only window
    // start-up switches mean no command.
    EXPECT_EQ(IsCommandInvocation(static_cast<int>(c.argv.size()), c.argv.data()), c.command)
        << c.argv.back();
  }
  // "--" ends the options, so "-1" stays a value; "--profile 2" is taken out of the words into
  // args.profile.
  const char* argv[] = {"p", "--simulate", "set", "--profile", "2", "--", "dpi_index", "-1"};
  const CommandArgs args = ParseCommandArgs(8, argv);
  EXPECT_EQ(args.error, "");
  EXPECT_EQ(args.profile, 2);
  EXPECT_EQ(args.words, (std::vector<std::string>{"set", "dpi_index", "-1"}));
  // What goes to the running window parses to the same command.
  const CommandArgs again = ParseCommandArgs(SerializeCommandArgs(args));
  EXPECT_EQ(again.words, args.words);
  EXPECT_EQ(again.profile, 2);
}

TEST(CommandArgs, HelpNamesEveryCommandAndKey) {
  const std::string help = HelpText();
  for (const char* word : {"status", "profile use N", "get [KEY]", "set KEY VALUE", "button set",
                           "macro export NAME FOLDER", "apply", "read", "--json", "--trace-hid",
                           "dpi_group5_value", "report_rate", "key COMBINATION", "dpi-loop"}) {
    // Each word is a command, an option, a configuration key or a button function the help must
    // mention.
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace zq::cli
