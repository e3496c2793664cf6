#pragma once
// The program started with a command: it goes to the running window of the same user over the
// single-instance socket, or, when none runs, is carried out here headless (no Qt, no display)
// on the store and the device (or the simulated mouse with --simulate), and the process ends.

#include <string>
#include <vector>

#include "platform/SingleInstance.h"

namespace zq::cli {

class CommandTarget;

// Returns the exit code; prints the command's output on stdout and errors on stderr.
int RunCommandLine(int argc, const char* const* argv);

// The running window's side: `words` as they came over the socket (the caller's working folder,
// then the arguments).
CommandReply HandleInstanceCommand(const std::vector<std::string>& words, CommandTarget& target);

}  // namespace zq::cli
