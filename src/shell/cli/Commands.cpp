/*
 * Turns parsed arguments into a CommandReply. RunCommand first answers errors, --help and
 * --version without touching the target; otherwise a Runner picks a method by the first word. Each
 * method checks its operand count, resolves the profile, reads or writes the ConfigStore the
 * target lends it, and calls StoreChanged after every write so that a window can refresh. Output
 * is plain text or, with --json, one JSON value per reply; exit codes come from the three helpers
 * below.
 */
#include "shell/cli/Commands.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "buttons/FunctionCatalogue.h"
#include "macros/MacroFile.h"
#include "platform/Localization.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "shell/cli/ButtonFunctions.h"
#include "store/ConfigValues.h"

namespace zq::cli {
namespace {

// Results go to stdout, reasons to stderr with a newline added, each paired with its exit code.
CommandReply Ok(std::string out = {}) { return {kExitOk, std::move(out), {}}; }
CommandReply BadInput(const std::string& why) { return {kExitBadInput, {}, why + "\n"}; }
CommandReply Failed(const std::string& why) { return {kExitFailed, {}, why + "\n"}; }

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Leaves the path alone when it is empty, already absolute or the caller's folder is unknown.
// Otherwise it joins and normalizes: folder "/home/u" with "../x/" gives "/home/x/", and the
// trailing slash is then dropped to "/home/x". The size check keeps a bare "/" intact.
std::string Absolute(const std::string& folder, const std::string& path) {
  if (path.empty() || path[0] == '/' || folder.empty()) return path;
  std::string joined = (std::filesystem::path(folder) / path).lexically_normal().string();
  if (joined.size() > 1 && joined.back() == '/') joined.pop_back();
  return joined;
}

// stat follows links, and any failure, including a missing path, counts as not a folder.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Numbers match DeviceStatus::mode; -1 and any unknown value print as "none".
const char* ModeName(int mode) {
  switch (mode) {
    case 0: return "cable";
    case 1: return "receiver";
    case 2: return "bluetooth";
    case 3: return "second receiver";
    default: return "none";
  }
}

// A stored name that is not a whole number, or whose language text is empty, is shown as stored.
std::string ProfileName(const ProfileRecord& profile) {
  // Default profiles are stored as language keys so that they follow the interface language.
  int key = 0;
  if (ParseWholeNumber(profile.name, key)) {
    const std::string text = LoadLanText(kLanSection, key);
    if (!text.empty()) return text;
  }
  return profile.name;
}

// Holds only references to the arguments, target, store and folder, so it must not outlive the
// RunCommand call that builds it.
class Runner {
 public:
  Runner(const CommandArgs& args, CommandTarget& target, const std::string& folder)
      : args_(args), words_(args.words), target_(target), store_(target.Store()),
        folder_(folder) {}

  // Reads words_[0] unchecked, so it needs at least one word. apply and read share Task with
  // different task codes.
  CommandReply Run() {
    const std::string& command = words_[0];
    if (command == "status") return Status();
    if (command == "profile") return Profile();
    if (command == "get") return Get();
    if (command == "set") return Set();
    if (command == "button") return Button();
    if (command == "macro") return MacroCommand();
    if (command == "apply") return Task(kTaskApply);
    if (command == "read") return Task(kTaskReadFromMouse);
    return BadInput("unknown command '" + command + "'");
  }

 private:
  // Operands after the command word (and its sub-command, when it has one).
  bool Operands(size_t from, size_t count, const char* usage, CommandReply& error) const {
    // The count must be exact: "profile use 3" has from 2 and count 1, so it needs exactly three
    // words.
    if (words_.size() == from + count) return true;
    error = BadInput(std::string("usage: zintor-q57-mouse ") + usage);
    return false;
  }

  // The profile --profile names, or the current one; 0 with `error` set when there is none.
  int TargetProfile(CommandReply& error) {
    std::vector<ProfileRecord> profiles;
    store_.ListProfiles(profiles);
    // A positive --profile wins over the target's current profile; either way the number must
    // appear among the store's profiles.
    const int wanted = args_.profile > 0 ? args_.profile : target_.CurrentProfile();
    for (const ProfileRecord& p : profiles) {
      if (p.profile == wanted) return wanted;
    }
    // A wrong --profile is the caller's mistake (bad input); a missing current profile is the
    // store's (failed).
    error = args_.profile > 0 ? BadInput("there is no profile " + FormatInt(wanted))
                              : Failed("the settings have no current profile");
    return 0;
  }

  CommandReply Status() {
    CommandReply error;
    if (!Operands(1, 0, "status", error)) return error;
    // On the headless target this asks the mouse for battery and versions only when a device is
    // present; otherwise it reports the last known values.
    const DeviceStatus s = target_.Status();
    const int profile = target_.CurrentProfile();
    if (args_.json) {
      return Ok("{\"connection\":" + JsonString(ModeName(s.mode)) +
                ",\"firmware\":" + JsonString(s.firmware) +
                ",\"receiver_firmware\":" + JsonString(s.receiver_firmware) +
                ",\"battery_level\":" + FormatInt(s.battery_level) +
                ",\"battery_state\":" + FormatInt(s.battery_state) +
                ",\"profile\":" + FormatInt(profile) + "}\n");
    }
    std::string out;
    out += std::string("connection: ") + ModeName(s.mode) + "\n";
    out += "firmware: " + s.firmware + "\n";
    out += "receiver firmware: " + s.receiver_firmware + "\n";
    out += "battery: " + FormatInt(s.battery_level) + "% (state " + FormatInt(s.battery_state) +
           ")\n";
    out += "profile: " + FormatInt(profile) + "\n";
    return Ok(out);
  }

  CommandReply Profile() {
    CommandReply error;
    // A missing sub-command becomes an empty string and ends at the usage reply.
    const std::string sub = words_.size() > 1 ? words_[1] : "";
    if (sub == "list") {
      if (!Operands(2, 0, "profile list", error)) return error;
      std::vector<ProfileRecord> profiles;
      store_.ListProfiles(profiles);
      const int current = target_.CurrentProfile();
      std::string out = args_.json ? "[" : "";
      for (size_t i = 0; i < profiles.size(); ++i) {
        const ProfileRecord& p = profiles[i];
        if (args_.json) {
          out += std::string(i > 0 ? "," : "") + "{\"profile\":" + FormatInt(p.profile) +
                 ",\"name\":" + JsonString(ProfileName(p)) +
                 ",\"current\":" + (p.profile == current ? "true" : "false") + "}";
        } else {
          out += FormatInt(p.profile) + (p.profile == current ? " * " : "   ") + ProfileName(p) +
                 "\n";
        }
      }
      if (args_.json) out += "]\n";
      return Ok(out);
    }
    if (sub == "use") {
      if (!Operands(2, 1, "profile use N", error)) return error;
      int number = 0;
      if (!ParseWholeNumber(words_[2], number)) return BadInput("'" + words_[2] + "' is not a profile number");
      // The number is checked by running TargetProfile on a second Runner whose --profile is
      // replaced, so the same existence rule and error text apply.
      CommandArgs with = args_;
      with.profile = number;
      Runner check(with, target_, folder_);
      if (check.TargetProfile(error) == 0) return error;
      target_.UseProfile(number);
      return Ok();
    }
    if (sub == "export" || sub == "import") {
      if (sub == "export" && !Operands(2, 2, "profile export N FILE", error)) return error;
      if (sub == "import" && !Operands(2, 1, "profile import FILE", error)) return error;
      return Failed("profile files are not available in this build");
    }
    if (sub == "reset") {
      if (!Operands(2, 0, "profile reset", error)) return error;
      const int profile = TargetProfile(error);
      if (profile == 0) return error;
      // Assignments go first, so if the defaults then fail the store has already changed, and
      // StoreChanged is still sent.
      store_.DeleteProfileAssignments(profile);
      if (!store_.RestoreDefaultConfig(profile)) {
        target_.StoreChanged();
        return Failed("the store did not take every default of profile " + FormatInt(profile));
      }
      target_.StoreChanged();
      // Only after the store holds the defaults is the restore task run on the mouse; the prefix
      // tells the user the stored part succeeded.
      return TaskResult(target_.RunTask(kTaskRestoreDefaults),
                        "the defaults are stored, but ");
    }
    return BadInput("usage: zintor-q57-mouse profile list|use N|export N FILE|import FILE|reset");
  }

  CommandReply Get() {
    CommandReply error;
    // Takes zero keys (all of them) or one key.
    if (words_.size() > 2) return BadInput("usage: zintor-q57-mouse get [KEY]");
    const int profile = TargetProfile(error);
    if (profile == 0) return error;
    std::vector<const ConfigValueRule*> rules;
    if (words_.size() == 2) {
      const ConfigValueRule* rule = FindConfigValueRule(words_[1]);
      if (rule == nullptr) return BadInput("unknown configuration key '" + words_[1] + "'");
      rules.push_back(rule);
    } else {
      for (const ConfigValueRule& rule : ConfigValueRules()) rules.push_back(&rule);
    }
    std::string out = args_.json ? "{" : "";
    for (size_t i = 0; i < rules.size(); ++i) {
      std::string value;
      // The result of GetConfig is not checked; a key the profile lacks prints as an empty value.
      store_.GetConfig(profile, rules[i]->key, value);
      if (args_.json) {
        out += std::string(i > 0 ? "," : "") + JsonString(rules[i]->key) + ":" + JsonString(value);
      } else if (rules.size() == 1) {
        out += value + "\n";
      } else {
        out += std::string(rules[i]->key) + " " + value + "\n";
      }
    }
    if (args_.json) out += "}\n";
    return Ok(out);
  }

  CommandReply Set() {
    CommandReply error;
    if (!Operands(1, 2, "set KEY VALUE", error)) return error;
    // CheckConfigValue validates the operand, and check.value, not the raw word, is what gets
    // stored.
    const ConfigValueCheck check = CheckConfigValue(words_[1], words_[2]);
    if (!check.ok) return BadInput(check.error);
    const int profile = TargetProfile(error);
    if (profile == 0) return error;
    std::string old;
    // Only values the profile already has can be changed; set never adds a key.
    if (!store_.GetConfig(profile, words_[1], old)) {
      return Failed("profile " + FormatInt(profile) + " has no value '" + words_[1] + "' to change");
    }
    if (!store_.SetConfig(profile, words_[1], check.value)) {
      return Failed("the store did not take the value");
    }
    target_.StoreChanged();
    return Ok();
  }

  CommandReply Button() {
    CommandReply error;
    const std::string sub = words_.size() > 1 ? words_[1] : "";
    if (sub == "list") {
      if (!Operands(2, 0, "button list", error)) return error;
      const int profile = TargetProfile(error);
      if (profile == 0) return error;
      std::string out = args_.json ? "[" : "";
      bool first = true;
      // Walks positions 1 to kPositionCount and skips those PositionName does not name.
      for (int key_code = 1; key_code <= kPositionCount; ++key_code) {
        const char* name = PositionName(key_code);
        if (name == nullptr) continue;
        ButtonAssignment a;
        // A position without a stored assignment shows its default function.
        const std::string function = store_.GetAssignment(profile, key_code, a)
                                         ? DescribeFunction(a)
                                         : DescribeDefaultFunction(key_code);
        if (args_.json) {
          out += std::string(first ? "" : ",") + "{\"position\":" + FormatInt(key_code) +
                 ",\"name\":" + JsonString(name) + ",\"function\":" + JsonString(function) + "}";
        } else {
          out += FormatInt(key_code) + " " + name + ": " + function + "\n";
        }
        // A flag rather than the index places commas, because skipped positions leave gaps in the
        // numbering.
        first = false;
      }
      if (args_.json) out += "]\n";
      return Ok(out);
    }
    if (sub == "set") {
      // Every word after the position belongs to the function, which may take several words.
      if (words_.size() < 4) return BadInput("usage: zintor-q57-mouse button set POSITION FUNCTION...");
      int key_code = 0;
      if (!ParseWholeNumber(words_[2], key_code) || PositionName(key_code) == nullptr) {
        return BadInput("'" + words_[2] + "' is not a button position (1-5, 7, 8)");
      }
      const int profile = TargetProfile(error);
      if (profile == 0) return error;
      std::vector<Macro> macros;
      // The stored macros are passed so that a function can name one of them.
      store_.ListMacros(macros);
      const ParsedFunction parsed = ParseButtonFunction(
          std::vector<std::string>(words_.begin() + 3, words_.end()), profile, key_code, macros);
      if (!parsed.ok) return BadInput(parsed.error);
      // SaveAssignment returning 0 means the store did not take it.
      if (store_.SaveAssignment(parsed.assignment) == 0) {
        return Failed("the store did not take the button's function");
      }
      target_.StoreChanged();
      return Ok();
    }
    return BadInput("usage: zintor-q57-mouse button list|set POSITION FUNCTION...");
  }

  CommandReply MacroCommand() {
    CommandReply error;
    const std::string sub = words_.size() > 1 ? words_[1] : "";
    std::vector<Macro> macros;
    // The macro list is read once and serves both listing and export lookup.
    store_.ListMacros(macros);
    if (sub == "list") {
      if (!Operands(2, 0, "macro list", error)) return error;
      std::string out = args_.json ? "[" : "";
      for (size_t i = 0; i < macros.size(); ++i) {
        std::vector<MacroRecord> records;
        store_.ListMacroRecords(macros[i].macro_id, records);
        const std::string name = LocalizeDefaultName(macros[i].name);
        if (args_.json) {
          // Numbers are 1-based positions in the store's list order, not macro ids.
          out += std::string(i > 0 ? "," : "") + "{\"number\":" + FormatInt(i + 1) +
                 ",\"name\":" + JsonString(name) + ",\"items\":" + FormatInt(records.size()) + "}";
        } else {
          out += FormatInt(i + 1) + " " + name + " (" + FormatInt(records.size()) + " items)\n";
        }
      }
      if (args_.json) out += "]\n";
      return Ok(out);
    }
    if (sub == "export") {
      if (!Operands(2, 2, "macro export NAME FOLDER", error)) return error;
      const Macro* found = nullptr;
      for (const Macro& m : macros) {
        // A macro matches by its stored name or its localized name; two matches are refused, not
        // guessed between.
        if (m.name != words_[2] && LocalizeDefaultName(m.name) != words_[2]) continue;
        if (found != nullptr) return BadInput("several macros are named '" + words_[2] + "'");
        found = &m;
      }
      if (found == nullptr) return BadInput("no macro is named '" + words_[2] + "'");
      // A relative folder is taken from the caller's working folder, which for an instance command
      // is the one it sent.
      const std::string folder = Absolute(folder_, words_[3]);
      if (!IsFolder(folder)) return BadInput("'" + words_[3] + "' is not a folder");
      const MacroExportResult result = ExportMacroFile(
          store_, found->macro_id, LocalizeDefaultName(found->name), folder, target_.Tick());
      if (result.status != MacroFileStatus::kOk) {
        return Failed("the macro file could not be written: " + result.error);
      }
      // Prints the path of the file written.
      return Ok(result.path + "\n");
    }
    if (sub == "import") {
      if (!Operands(2, 1, "macro import FILE", error)) return error;
      const std::string path = Absolute(folder_, words_[2]);
      const MacroImportResult result = ImportMacroFile(store_, path);
      // Unreadable files and files that are not macro files are bad input; any other failed status
      // is the store's failure.
      switch (result.status) {
        case MacroFileStatus::kOk:
          target_.StoreChanged();
          return Ok(result.name + " (" + FormatInt(result.items) + " items" +
                    (result.skipped > 0 ? ", " + FormatInt(result.skipped) + " left out" : "") +
                    ")\n");
        case MacroFileStatus::kCannotRead:
          return BadInput("cannot read '" + words_[2] + "'");
        case MacroFileStatus::kNotAMacroFile:
          return BadInput("'" + words_[2] + "' is not a macro file");
        default:
          return Failed("the store did not take the macro; nothing was stored");
      }
    }
    return BadInput("usage: zintor-q57-mouse macro list|export NAME FOLDER|import FILE");
  }

  CommandReply Task(int code) {
    CommandReply error;
    // The usage names the same word that selected the task code.
    if (!Operands(1, 0, code == kTaskApply ? "apply" : "read", error)) return error;
    return TaskResult(target_.RunTask(code), "");
  }

  // The prefix is prepended to every failure reason, so reset can say that the store part worked.
  CommandReply TaskResult(TaskOutcome outcome, const std::string& prefix) {
    switch (outcome) {
      case TaskOutcome::kDone: return Ok();
      case TaskOutcome::kNoDevice: return Failed(prefix + "no mouse is connected");
      case TaskOutcome::kNotAcknowledged:
        return Failed(prefix + "the mouse did not acknowledge every exchange");
    }
    // Reached for any outcome the switch does not list.
    return Failed(prefix + "the task did not end");
  }

  const CommandArgs& args_;
  const std::vector<std::string>& words_;
  CommandTarget& target_;
  ConfigStore& store_;
  const std::string& folder_;
};

}  // namespace

// The order matters: an argument error wins over --help, and --help wins over --version.
std::optional<CommandReply> ReplyWithoutTarget(const CommandArgs& args) {
  if (!args.error.empty()) return BadInput(args.error + " (see zintor-q57-mouse --help)");
  if (args.help) return Ok(HelpText());
  if (args.version) return Ok(VersionText());
  return std::nullopt;
}

// Repeats the check because words that reach a running window over the socket are parsed again
// there and have not passed it.
CommandReply RunCommand(const CommandArgs& args, CommandTarget& target, const std::string& folder) {
  if (std::optional<CommandReply> reply = ReplyWithoutTarget(args)) return *reply;
  return Runner(args, target, folder).Run();
}

// The application name and ZQ_VERSION, on one line.
std::string VersionText() { return std::string(kAppName) + " " + ZQ_VERSION + "\n"; }

}  // namespace zq::cli
