/*
 * Decides whether a process start is a command or a window start, parses command arguments into
 * CommandArgs, turns them back into an argument list, and builds the help text.
 * IsCommandInvocation looks at the raw argv only as far as it needs to decide. ParseCommandArgs
 * does the full parse, drops the process options, and checks that the first word is one of
 * kCommands. SerializeCommandArgs produces a list that ParseCommandArgs reads back to the same
 * options and words.
 */
#include "shell/cli/CommandLine.h"

#include <array>
#include <string_view>

#include "shell/cli/ButtonFunctions.h"
#include "platform/Text.h"
#include "store/ConfigValues.h"

namespace zq::cli {
namespace {

// The first word of a command must be one of these; IsCommandName compares exactly, case included.
constexpr std::array<std::string_view, 8> kCommands = {"status", "profile", "get",   "set",
                                                       "button", "macro",   "apply", "read"};

bool IsCommandName(std::string_view word) {
  for (std::string_view name : kCommands) {
    if (word == name) return true;
  }
  return false;
}

// Options of the process that take a value.
bool IsProcessOptionWithValue(std::string_view arg) { return arg == "--trace-hid"; }
// Options that belong to the process, not to a command. Both parsers step over them, and
// "--trace-hid=FILE" carries its value inside the argument.
bool IsProcessOption(std::string_view arg) {
  return arg == "--simulate" || arg == "-hide" || arg.starts_with("--trace-hid=");
}

}  // namespace

// Accepts at most nine digits and no sign, so the result stays below 1,000,000,000 and cannot
// overflow an int. "007" gives 7, while "", "-3" and "1e3" fail and leave value untouched.
bool ParseWholeNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  int result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  value = result;
  return true;
}

// Decides on the first argument that is not a process option: --help, --version or any word means
// a command, while --send or a single-dash option means the window. No arguments, or process
// options only, also mean the window.
bool IsCommandInvocation(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    const std::string_view arg = argv[i];
    // --send keeps its own meaning: a window message for the running window.
    if (arg == "--send") return false;
    if (IsProcessOptionWithValue(arg)) {
      // Skips the file name that follows --trace-hid.
      ++i;
      continue;
    }
    if (IsProcessOption(arg)) continue;
    if (arg == "--help" || arg == "-h" || arg == "--version") return true;
    // Qt's own options of a window start (-platform offscreen, -style fusion, ...) have one
    // dash; none of ours does, so they keep starting the window.
    if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
      return false;
    }
    // Any other word is a command, known or not: an unknown one gets its error rather than a
    // window that silently ignores it.
    return true;
  }
  return false;
}

CommandArgs ParseCommandArgs(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // A null argv entry becomes an empty string, which ParseCommandArgs keeps as a word.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return ParseCommandArgs(args);
}

CommandArgs ParseCommandArgs(const std::vector<std::string>& args) {
  CommandArgs out;
  bool only_words = false;  // after "--" everything is a word (a value such as "-5" or a file)
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A word is anything that does not start with '-', a lone "-", a dash followed by a digit such
    // as "-5", or anything after "--"; all of them keep their order in words.
    if (only_words || arg.empty() || arg[0] != '-' || arg == "-" ||
        (arg.size() > 1 && arg[1] >= '0' && arg[1] <= '9')) {
      out.words.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      only_words = true;
    } else if (IsProcessOptionWithValue(arg)) {
      if (i + 1 >= args.size()) {
        out.error = std::string(arg) + " needs a file name";
        return out;
      }
      // The value of --trace-hid is consumed but not kept: the process handles it, not the
      // command.
      ++i;
    } else if (IsProcessOption(arg)) {
    } else if (arg == "--json") {
      out.json = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg == "--profile" || arg.starts_with("--profile=")) {
      std::string value;
      if (arg == "--profile") {
        if (i + 1 >= args.size()) {
          out.error = "--profile needs a profile number";
          return out;
        }
        value = args[++i];
      } else {
        value = std::string(arg.substr(std::string_view("--profile=").size()));
      }
      int number = 0;
      // Zero and anything that is not a plain number are refused. There is no upper bound here, so
      // the command must deal with a profile that does not exist.
      if (!ParseWholeNumber(value, number) || number < 1) {
        out.error = "--profile takes a profile number, not '" + value + "'";
        return out;
      }
      out.profile = number;
    } else {
      out.error = "unknown option '" + std::string(arg) + "'";
      return out;
    }
  }
  // Help and version need no command, so the checks on the words are skipped.
  if (out.help || out.version) return out;
  if (out.words.empty()) {
    out.error = "no command given";
  } else if (!IsCommandName(out.words[0])) {
    out.error = "unknown command '" + out.words[0] + "'";
  }
  return out;
}

std::vector<std::string> SerializeCommandArgs(const CommandArgs& args) {
  std::vector<std::string> out;
  if (args.json) out.emplace_back("--json");
  // A profile of 0 means none was given and is left out. It is written in the --profile=N form so
  // that it stays one argument.
  if (args.profile > 0) out.push_back("--profile=" + FormatInt(args.profile));
  if (args.help) out.emplace_back("--help");
  if (args.version) out.emplace_back("--version");
  // Always written, so words such as "-5" are read back as words rather than as options.
  out.emplace_back("--");
  out.insert(out.end(), args.words.begin(), args.words.end());
  return out;
}

std::string HelpText() {
  std::string text =
      "Usage: zintor-q57-mouse [COMMAND] [OPTIONS]\n"
      "\n"
      "Without a command the window opens (-hide: in the background). A command is carried out\n"
      "by the running window of the same user, which shows the change at once; when no window\n"
      "runs, it is carried out here on the settings and the mouse, and the program ends.\n"
      "\n"
      "Commands:\n"
      "  status                      connection, firmware versions, battery, current profile\n"
      "  profile list                the profiles; the current one is marked\n"
      "  profile use N               make profile N the current one\n"
      "  profile export N FILE       write profile N to a profile file (replacing FILE)\n"
      "  profile import FILE         read a profile file into the current profile\n"
      "  profile reset               restore the current profile's defaults and write them to\n"
      "                              the mouse (no confirmation)\n"
      "  get [KEY]                   a configuration value (all of them without KEY)\n"
      "  set KEY VALUE               store a configuration value; apply sends it to the mouse\n"
      "  button list                 the function of every button position\n"
      "  button set POSITION FUNCTION...\n"
      "                              store a button's function; apply sends it to the mouse\n"
      "  macro list                  the macros, numbered as the mouse knows them\n"
      "  macro export NAME FOLDER    write the macro NAME to a new file in FOLDER\n"
      "  macro import FILE           store the macro of a macro file as a new macro\n"
      "  apply                       write the settings, buttons and macros to the mouse\n"
      "  read                        read the settings and buttons from the mouse\n"
      "\n"
      "Options:\n"
      "  --profile N                 get, set, button and profile import work on profile N,\n"
      "                              not the current one\n"
      "  --json                      listings (status, profile list, get, button list,\n"
      "                              macro list) as JSON\n"
      "  --simulate                  use the simulated mouse (also ZQ_SIMULATE=1)\n"
      "  --trace-hid FILE            write every HID report to FILE (also ZQ_HID_TRACE=FILE)\n"
      "  --send MESSAGE [W [L]]      deliver window message 1691, 1705 or 2022 to the window\n"
      "  --help, --version\n"
      "  --                          the words after it are operands (a value such as -5)\n"
      "\n"
      "Exit status: 0 done; 1 the mouse, the store or the window did not do everything (the\n"
      "reason on standard error); 2 the command was wrong and nothing was done.\n"
      "\n"
      "Configuration keys:\n";
  for (const ConfigValueRule& rule : ConfigValueRules()) {
    std::string line = "  ";
    line += rule.key;
    while (line.size() < 24) line += ' ';
    line += rule.meaning;
    // Writable keys list the allowed values taken from the rule itself, so the help follows
    // ConfigValueRules.
    if (rule.kind == ConfigValueKind::kReadOnly) {
      line += " (read only)";
    } else {
      line += ": " + DescribeAllowedValues(rule);
    }
    text += line + "\n";
  }
  text.append("\n").append(ButtonFunctionHelp());
  return text;
}

}  // namespace zq::cli
