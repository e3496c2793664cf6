#pragma once
// The commands of the command line, carried out on a CommandTarget: the running window (whose
// pages show every change at once and whose worker owns the mouse) or a headless run of its own.
// The commands hold the rules (which keys, values, positions, files are acceptable); the target
// only provides the store and the device.
//
// Every command checks all of its input before it stores anything: a refused command leaves the
// store as it was and exits with kExitBadInput.

#include <optional>
#include <string>
#include <vector>

#include "device/worker/DeviceWorker.h"
#include "platform/SingleInstance.h"
#include "shell/cli/CommandLine.h"
#include "store/ConfigStore.h"

namespace zq::cli {

struct DeviceStatus {
  int mode = -1;  // 0 cable, 1 receiver, 2 Bluetooth LE, 3 second receiver mode, -1 none
  std::string firmware = "0.0.0";
  std::string receiver_firmware = "0.0.0";
  int battery_level = 0;
  int battery_state = 0;  // the mouse's byte, unchanged
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  virtual ConfigStore& Store() = 0;
  // The profile the window (or the headless run) works on.
  virtual int CurrentProfile() = 0;
  // Makes `profile` (known to the store) the current one.
  virtual void UseProfile(int profile) = 0;
  // The store changed under the window's pages.
  virtual void StoreChanged() = 0;
  virtual DeviceStatus Status() = 0;
  // Runs apply (6), read (7) or restore (15) to its end.
  virtual TaskOutcome RunTask(int code) = 0;
  // Millisecond tick, for the names of exported files.
  virtual std::int32_t Tick() = 0;
};

// The reply to arguments that need no target: malformed ones, --help and --version.
std::optional<CommandReply> ReplyWithoutTarget(const CommandArgs& args);

// `folder` is the caller's working folder: relative file names are taken from there.
CommandReply RunCommand(const CommandArgs& args, CommandTarget& target, const std::string& folder);

// The text of a version request.
std::string VersionText();

}  // namespace zq::cli
