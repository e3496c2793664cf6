#include "shell/AccessHelp.h"

#include <climits>
#include <cstdlib>

#include "platform/Localization.h"
#include "platform/Paths.h"

namespace zq {
namespace {

// A path as one shell word: quoted only when it has to be, so the usual paths read plainly.
std::string ShellWord(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789/._-+=:,") == std::string::npos) {
    return text;
  }
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// "/usr/lib/zintor-q57-mouse/../udev" reads better, and copies safer, as "/usr/lib/udev".
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

}  // namespace

std::vector<std::string> DefaultRuleFolders() {
  return {"/etc/udev/rules.d/", "/run/udev/rules.d/", "/usr/lib/udev/rules.d/",
          "/lib/udev/rules.d/"};
}

std::vector<std::string> AccessCommands(const std::string& programFolder,
                                        const std::vector<std::string>& ruleFolders) {
  std::vector<std::string> commands;
  bool installed = false;
  for (const std::string& folder : ruleFolders) {
    installed = installed || FileExists(folder + kUdevRuleName);
  }
  if (!installed) {
    std::string rule = programFolder;
    if (!rule.empty() && rule.back() != '/') rule += '/';
    rule += std::string("../udev/rules.d/") + kUdevRuleName;
    // A copy of the program without its rule: the command still names the file to install.
    rule = FileExists(rule) ? Canonical(rule) : kUdevRuleName;
    std::string install = "sudo install -m 644 ";
    install += ShellWord(rule);
    install += " /etc/udev/rules.d/";
    commands.push_back(std::move(install));
  }
  commands.push_back("sudo udevadm control --reload-rules");
  commands.push_back("sudo udevadm trigger --subsystem-match=hidraw");
  return commands;
}

std::string AccessHelpText(const std::vector<std::string>& deniedPaths,
                           const std::string& programFolder,
                           const std::vector<std::string>& ruleFolders) {
  const std::vector<std::string> commands = AccessCommands(programFolder, ruleFolders);
  const bool install = commands.size() > 2;
  std::string text = LoadLanText(kLanSection, install ? kTextAccessInstallRule : kTextAccessApplyRule);
  text += "\n\n";
  // Appended piece by piece: GCC 12 warns falsely about a literal + string temporary.
  for (const std::string& command : commands) {
    text += "    ";
    text += command;
    text += '\n';
  }
  text += '\n';
  text += LoadLanText(kLanSection, kTextAccessNodes);
  for (std::size_t i = 0; i < deniedPaths.size(); ++i) {
    text += i == 0 ? " " : ", ";
    text += deniedPaths[i];
  }
  return text;
}

}  // namespace zq
