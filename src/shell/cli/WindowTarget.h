#pragma once
// The commands' target in the running window: the window's own store and worker, so that there
// is one owner of the mouse and the database, and the pages show each change at once. Commands
// arrive on the single-instance listener thread; everything used here may be called from there
// (the store has its lock, the controls are thread-safe, tasks go through the worker's queue).

#include <memory>

#include "shell/DeviceMainDlg.h"
#include "shell/cli/Commands.h"

namespace zq::cli {

class WindowTarget final : public CommandTarget {
 public:
  // How long a command waits for the worker to finish an apply, a read or a restore.
  static constexpr int kTaskWaitSeconds = 120;

  explicit WindowTarget(DeviceMainDlg& window);
  ~WindowTarget() override;

  ConfigStore& Store() override { return window_.Store(); }
  int CurrentProfile() override { return window_.CurrentProfile(); }
  void UseProfile(int profile) override;
  void StoreChanged() override { window_.ReloadPages(); }
  DeviceStatus Status() override;
  TaskOutcome RunTask(int code) override;
  std::int32_t Tick() override;

  // The window is closing: a command waiting for the worker gives up at once (the worker will
  // not run its task any more).
  void Cancel();

 private:
  struct Wait;
  DeviceMainDlg& window_;
  std::shared_ptr<Wait> wait_;
};

}  // namespace zq::cli
