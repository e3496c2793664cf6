#pragma once
// What the window says when the mouse is plugged in but the user may not open its hidraw nodes:
// the reason, and the exact commands that give the user access. Without the udev rule only root
// may open the nodes; with the rule installed but not yet applied (the mouse was plugged in
// before the rule came, or udev has not reread its rules) the nodes still lack the user's ACL.

#include <string>
#include <vector>

namespace zq {

inline constexpr const char* kUdevRuleName = "70-zintor-q57-mouse.rules";

// The folders udev reads its rules from, each with a trailing "/".
std::vector<std::string> DefaultRuleFolders();

// The commands, one per line. When one of `ruleFolders` holds the rule, the commands make udev
// apply it; otherwise they install the rule that lies beside the program's install
// (<program folder>/../udev/rules.d/, which is where an install and the build tree keep it).
std::vector<std::string> AccessCommands(const std::string& programFolder,
                                        const std::vector<std::string>& ruleFolders);

// The whole help text shown in place of the mouse's picture: what to do, the commands, and the
// nodes that could not be opened.
std::string AccessHelpText(const std::vector<std::string>& deniedPaths,
                           const std::string& programFolder,
                           const std::vector<std::string>& ruleFolders = DefaultRuleFolders());

// Language keys of the texts.
inline constexpr int kTextAccessHeadline = 903;
inline constexpr int kTextAccessInstallRule = 904;
inline constexpr int kTextAccessApplyRule = 905;
inline constexpr int kTextAccessNodes = 906;

}  // namespace zq
