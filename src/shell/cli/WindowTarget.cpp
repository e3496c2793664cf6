#include "shell/cli/WindowTarget.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "shell/layout/ControlIds.h"
#include "shell/toolkit/Controls.h"

namespace zq::cli {

// Shared with the worker's completion callback, which may come after the command gave up.
struct WindowTarget::Wait {
  std::mutex mutex;
  std::condition_variable changed;
  bool cancelled = false;
};

WindowTarget::WindowTarget(DeviceMainDlg& window)
    : window_(window), wait_(std::make_shared<Wait>()) {}

WindowTarget::~WindowTarget() { Cancel(); }

void WindowTarget::Cancel() {
  std::lock_guard lock(wait_->mutex);
  wait_->cancelled = true;
  wait_->changed.notify_all();
}

void WindowTarget::UseProfile(int profile) {
  window_.Store().SetActiveProfile(profile);
  // The combo and the window's current profile follow the store; the worker then reloads the
  // pages, as it does for a profile chosen in the combo.
  window_.RefillProfileCombo();
  window_.Worker().QueueTask(kTaskProfileSwitched);
}

DeviceStatus WindowTarget::Status() {
  DeviceStatus status;
  status.mode = window_.Manager().ConnectionMode();
  status.firmware = window_.Operations().FirstVersion();
  status.receiver_firmware = window_.Operations().ReceiverVersion();
  // What the header shows: the worker keeps it current from the mouse's notifications.
  if (auto* battery = window_.GetControl<ui::BatteryCtrl>(ids::kBattery)) {
    status.battery_level = battery->GetBatteryLevel();
    status.battery_state = battery->GetBatteryState();
  }
  return status;
}

TaskOutcome WindowTarget::RunTask(int code) {
  struct Result {
    std::optional<TaskOutcome> outcome;
  };
  auto result = std::make_shared<Result>();
  std::shared_ptr<Wait> wait = wait_;
  window_.Worker().QueueTask(code, [wait, result](TaskOutcome outcome) {
    std::lock_guard lock(wait->mutex);
    result->outcome = outcome;
    wait->changed.notify_all();
  });
  std::unique_lock lock(wait->mutex);
  wait->changed.wait_for(lock, std::chrono::seconds(kTaskWaitSeconds),
                         [&] { return result->outcome.has_value() || wait->cancelled; });
  return result->outcome.value_or(TaskOutcome::kNotAcknowledged);
}

std::int32_t WindowTarget::Tick() {
  return static_cast<std::int32_t>(window_.Services().clock.TickCount());
}

}  // namespace zq::cli
