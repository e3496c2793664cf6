#pragma once
// The command line of the one executable: without a command it opens the window (as it always
// did, with -hide, --simulate and --send); with one of the commands below it carries that out,
// through the running window of the same user or headless, and ends.
//
// Parsing is pure: it takes the arguments and returns what was asked, or why it cannot be done.
// Options may stand anywhere among the command's words.

#include <string>
#include <string_view>
#include <vector>

namespace zq::cli {

// Exit codes of a command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // the mouse or the store did not do everything
inline constexpr int kExitBadInput = 2;  // nothing was done

struct CommandArgs {
  // The command and its operands: {"set", "dpi_group2_value", "1650"}.
  std::vector<std::string> words;
  bool json = false;
  // --profile N; 0 for the current profile.
  int profile = 0;
  bool help = false;
  bool version = false;
  // Why the arguments cannot be carried out; empty when they can.
  std::string error;
};

// A number as a script writes it: decimal digits only, at most nine of them.
bool ParseWholeNumber(std::string_view text, int& value);

// True when the arguments ask for a command, --help or --version rather than the window.
bool IsCommandInvocation(int argc, const char* const* argv);

// The command among argv[1..]. Options of the process (--simulate, --trace-hid FILE, -hide) are
// left out: they choose how this process runs, not what the command does.
CommandArgs ParseCommandArgs(int argc, const char* const* argv);
CommandArgs ParseCommandArgs(const std::vector<std::string>& args);

// The command's words and options again, for the running instance to parse as its own.
std::vector<std::string> SerializeCommandArgs(const CommandArgs& args);

// What --help prints: every command, option, configuration key and button function.
std::string HelpText();

}  // namespace zq::cli
