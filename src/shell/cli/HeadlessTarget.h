#pragma once
// The commands' target when no window runs: a store, a device manager, discovery, the device
// operations and a worker of its own, driven on the calling thread. Nothing here needs a display
// or Qt. What the window would show (battery, versions, pages) is kept only as far as a command
// reports it.

#include <atomic>
#include <memory>
#include <string>

#include "device/DeviceDiscovery.h"
#include "device/HidDeviceManager.h"
#include "device/ops/DeviceOperations.h"
#include "device/ops/OpsWorkerDevice.h"
#include "device/worker/DeviceWorker.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "shell/cli/Commands.h"
#include "store/ConfigStore.h"

namespace zq::cli {

class HeadlessTarget final : public CommandTarget {
 public:
  HeadlessTarget(std::shared_ptr<HidBackend> backend, Clock& clock, Registry& registry,
                 std::string programFolder, std::string dataFolder);
  ~HeadlessTarget() override;

  // Reads the catalogue, opens the settings database of the mouse, finds the mouse and makes
  // sure the store has its profiles. False with the reason when there is no usable store.
  bool Start(std::string& error);

  ConfigStore& Store() override { return store_; }
  int CurrentProfile() override { return current_profile_.load(); }
  void UseProfile(int profile) override;
  void StoreChanged() override {}
  DeviceStatus Status() override;
  TaskOutcome RunTask(int code) override;
  std::int32_t Tick() override { return static_cast<std::int32_t>(clock_.TickCount()); }

  HidDeviceManager& Manager() { return manager_; }

 private:
  class Effects;

  Clock& clock_;
  Registry& registry_;
  std::string program_folder_;
  std::string data_folder_;
  std::atomic<int> current_profile_{1};
  HidDeviceManager manager_;
  ConfigStore store_;
  std::unique_ptr<Effects> effects_;
  DeviceDiscovery discovery_;
  DeviceOperations operations_;
  OpsWorkerDevice device_;
  DeviceWorker worker_;
};

// The store's profiles, the five defaults when it has none, and the active one (profile 1 when
// none is active); 0 when the store has no profile at all.
int EnsureProfiles(ConfigStore& store);

}  // namespace zq::cli
