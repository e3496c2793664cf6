#include "shell/cli/CommandLineMain.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "device/ProgramBackend.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "shell/cli/Commands.h"
#include "shell/cli/HeadlessTarget.h"
#include "shell/wiring/DeviceLink.h"

namespace zq::cli {
namespace {

// An apply runs its exchanges one after the other; even a mouse that answers none of them
// (each waits out its retries) finishes well within this.
constexpr int kReplyWaitMs = 10 * 60 * 1000;

std::string WorkingFolder() {
  std::string folder(4096, '\0');
  if (::getcwd(folder.data(), folder.size()) == nullptr) return {};
  folder.resize(std::char_traits<char>::length(folder.c_str()));
  return folder;
}

int Print(const CommandReply& reply) {
  std::fwrite(reply.out.data(), 1, reply.out.size(), stdout);
  std::fwrite(reply.err.data(), 1, reply.err.size(), stderr);
  std::fflush(nullptr);
  return reply.code;
}

int RunHeadless(const CommandArgs& args, int argc, const char* const* argv,
                SingleInstance& instance) {
  // Other starts ask who holds the lock: a window start and a second command then wait for
  // this one to end rather than hand themselves over to a process without a window.
  instance.SetRole("command");
  instance.SetCommandHandler([](const std::vector<std::string>&) {
    return CommandReply{kExitFailed, {}, "another zintor-q57-mouse command is running\n"};
  });
  instance.StartListening([](const InstanceRequest&) {});

  InitLanguage();
  CreateFolderChain(GetDataFolder() + "db");
  DeviceLink link = MakeDeviceLink(WantsSimulation(argc, argv), DefaultClock());
  std::string error;
  if (!AttachTrace(link, TracePath(argc, argv), error)) {
    return Print({kExitBadInput, {}, "cannot write the HID trace: " + error + "\n"});
  }
  SetProgramBackend(link.backend);
  Registry registry;
  HeadlessTarget target(link.backend, DefaultClock(), registry, GetProgramFolder(),
                        GetDataFolder());
  if (!target.Start(error)) return Print({kExitFailed, {}, error + "\n"});
  const int code = Print(RunCommand(args, target, WorkingFolder()));
  instance.StopListening();
  return code;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv) {
  const CommandArgs args = ParseCommandArgs(argc, argv);
  // Help, version and malformed arguments need neither the window nor the mouse.
  if (std::optional<CommandReply> reply = ReplyWithoutTarget(args)) return Print(*reply);
  SingleInstance instance;
  SingleInstance::Claim claim = instance.TryClaim();
  if (claim == SingleInstance::Claim::kOtherRunning && instance.WaitUnlessWindowRuns(kCommandWaitMs)) {
    claim = SingleInstance::Claim::kFirst;
  }
  if (claim == SingleInstance::Claim::kOtherRunning) {
    std::vector<std::string> words = SerializeCommandArgs(args);
    words.insert(words.begin(), WorkingFolder());
    const std::optional<CommandReply> reply = instance.SendCommand(words, kReplyWaitMs);
    if (!reply) {
      return Print({kExitFailed, {}, "the running zintor-q57-mouse did not answer\n"});
    }
    return Print(*reply);
  }
  return RunHeadless(args, argc, argv, instance);
}

CommandReply HandleInstanceCommand(const std::vector<std::string>& words, CommandTarget& target) {
  if (words.empty()) return {kExitBadInput, {}, "empty command\n"};
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  return RunCommand(ParseCommandArgs(rest), target, words[0]);
}

}  // namespace zq::cli
