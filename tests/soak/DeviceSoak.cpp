// Soak driver for the device side: the real worker thread, discovery, device
// manager and device operations over a simulated mouse that misbehaves at
// random, while this thread plays the user (and the window's message loop):
// apply, read from the mouse, profile switches, DPI and button changes,
// restoring defaults, plugging and unplugging, switching the mouse behind
// the receiver off and on, and the mouse's own reports.
//
// Time is virtual: the worker's waits and the mouse's timeouts pass at once,
// so ten minutes of real time cover hours of device time. The user's side
// runs in real time and never sleeps on the virtual clock.
//
//   device_soak [--seconds N] [--seed S]
//
// Prints the figures and exits 1 when an invariant broke:
//   - an action on the user's side took longer than kStallLimitMs;
//   - a task with a wait dialog was not finished or dropped within
//     kTaskLimitMs of being queued, or the queue did not drain at the end;
//   - after the faults stop, one apply does not put exactly the stored
//     settings, button codes and macro memory into the mouse.
// Sanitizer reports end the program on their own.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "buttons/FunctionCatalogue.h"
#include "buttons/RecordingKeystrokeSink.h"
#include "device/DeviceDiscovery.h"
#include "device/HidDeviceManager.h"
#include "device/codec/KeyReport.h"
#include "device/codec/MacroImage.h"
#include "device/codec/SettingsBlock.h"
#include "device/ops/DeviceOperations.h"
#include "device/ops/OpsWorkerDevice.h"
#include "device/worker/DeviceWorker.h"
#include "device/worker/TaskCodes.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "sim/SimBackend.h"
#include "sim/SimulatedMouse.h"
#include "store/ConfigStore.h"

namespace zq {
namespace {

using Steady = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// A user-side action may take the store's lock while the worker holds it for
// one table operation; it must never wait for a transaction, which on a real
// mouse lasts up to seconds. On a loaded machine under the sanitizers a
// store operation alone can take a few hundred milliseconds, so the limit
// only catches gross waits; the longest stall is reported either way.
constexpr double kStallLimitMs = 2000;
// Queue to finish of one task, in real time, with the worker running flat out
// and everything under the sanitizers on a shared machine.
constexpr double kTaskLimitMs = 20000;
constexpr size_t kMaxQueued = 8;  // the user waits for the dialog before clicking on

const sim::SimFault kFaults[] = {
    sim::SimFault::NoReply,          sim::SimFault::Nak,
    sim::SimFault::WrongEcho,        sim::SimFault::Garbage,
    sim::SimFault::LateReply,        sim::SimFault::NotificationFirst,
    sim::SimFault::BadLength,        sim::SimFault::WriteFailure,
    sim::SimFault::UnplugMidTransaction,
};

Catalogue SimCatalogue() {
  const sim::SimIds ids;
  Catalogue c;
  CatalogueRecord mouse;
  mouse.name = "Q57";
  mouse.device_type = kMouseDeviceType;
  mouse.device_attr = "Q57";
  c.mice.push_back(mouse);
  const std::pair<int, uint16_t> modes[] = {{kModeCable, ids.cable},
                                            {kModeReceiver, ids.receiver},
                                            {kModeBluetooth, ids.bluetooth},
                                            {kModeSecondReceiver, ids.second_receiver}};
  for (auto [mode, pid] : modes) {
    CatalogueRecord r = mouse;
    r.value = mode;
    r.vid = ids.vendor_id;
    r.pid = pid;
    c.modes.push_back(r);
  }
  return c;
}

// Hot-plug events reach the user's thread through this mailbox, as the
// program hands udev's events to its UI thread.
class Mailbox {
 public:
  void Post(const DeviceEvent& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(e);
  }
  std::vector<DeviceEvent> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<DeviceEvent> out(events_.begin(), events_.end());
    events_.clear();
    return out;
  }

 private:
  std::mutex mutex_;
  std::deque<DeviceEvent> events_;
};

class SoakEffects final : public DiscoveryEffects, public DevicePageEffects {
 public:
  explicit SoakEffects(DeviceWorker*& worker) : worker_(worker) {}
  void SetStatusText(int) override {}
  void EnableTabs(bool) override {}
  void SelectTab(int) override {}
  void ShowNoDevice(bool) override {}
  void SetBatteryInfo(int, int) override {}
  void SetMessage(int) override {}
  void QueueTask(int code) override {
    if (worker_) worker_->QueueTask(code);
  }
  void OpenSettingsDatabase(const std::string&) override {}
  void CheckDpiLevel(int) override {}
  void CheckReportRate(int) override {}
  void SelectLightingMode(int) override {}
  void SetVersionFields(const std::string&, const std::string&) override {}

 private:
  DeviceWorker*& worker_;
};

// The window as the worker sees it. Every task with a wait dialog closes it
// exactly once, finished or dropped, so the closes count those tasks.
class SoakWindow final : public WorkerWindow {
 public:
  explicit SoakWindow(ConfigStore& store) : store_(store) {}
  int CurrentProfile() override { return profile.load(); }
  int CurrentLightingMode() override { return lighting.load(); }
  void RefillProfileCombo() override {}
  void ReloadPages() override {}
  void RestorePointerDefaults() override {}
  void SelectFirstLightingMode() override {}
  void HideMacroItemEditor() override {}
  void CloseWaitDialog() override { ++closes; }
  void PostMessage(uint32_t, intptr_t, intptr_t) override { ++posts; }
  int ShowMessageBox(int, int, int) override { return 1; }
  void SetConfig(int p, const std::string& key, const std::string& value) override {
    store_.SetConfig(p, key, value);
  }
  bool ResetDatabase(const std::string&) override { return true; }
  std::optional<std::string> CatalogueDeviceAttr(int) override { return std::nullopt; }

  std::atomic<int> profile{1};
  std::atomic<int> lighting{3};
  std::atomic<uint64_t> closes{0};
  std::atomic<uint64_t> posts{0};

 private:
  ConfigStore& store_;
};

struct Figures {
  uint64_t actions = 0;
  uint64_t faults = 0;
  uint64_t notifications = 0;
  uint64_t plugs = 0;
  uint64_t tasks_queued = 0;
  uint64_t tasks_finished = 0;
  double longest_stall_ms = 0;
  double longest_task_ms = 0;
  std::map<std::string, uint64_t> by_action;
};

class Soak {
 public:
  Soak(const std::string& folder, uint32_t seed)
      : rng_(seed),
        mouse_(std::make_shared<sim::SimulatedMouse>(vclock_)),
        manager_(std::make_shared<sim::SimBackend>(mouse_), vclock_),
        registry_(folder + "registry"),
        effects_(worker_ptr_),
        discovery_(manager_, registry_, effects_),
        keystrokes_(vclock_),
        window_(store_),
        ops_(manager_, store_, effects_, keystrokes_, [this] { return window_.profile.load(); }),
        device_(discovery_, manager_, ops_),
        worker_(device_, window_, registry_, vclock_) {
    std::filesystem::create_directories(folder + "db");
    if (!store_.OpenDatabase(folder, "Q57")) Fail("cannot open the store");
    for (int p = 1; p <= 5; ++p) store_.AddProfile("20" + std::to_string(p), "");
    for (int m = 0; m < 3; ++m) AddMacro(m);
    worker_ptr_ = &worker_;
    mouse_->SetMode(sim::SimMode::Receiver);
    mouse_->Plug();
    mouse_->SetEventListener([this](const DeviceEvent& e) { mailbox_.Post(e); });
    discovery_.StartWith(SimCatalogue());
    mailbox_.Take();  // the plug before start-up is no event
    worker_.QueueTask(kTaskInitialRead);
    worker_.Start();
  }

  ~Soak() { worker_.Join(); }

  int Run(double seconds) {
    const auto end = Steady::now() + std::chrono::duration<double>(seconds);
    while (Steady::now() < end) {
      Deliver();
      Step();
      CheckTasks();
      // A user is not a tight loop; this also leaves the worker its share
      // of two cores.
      std::this_thread::sleep_for(std::chrono::microseconds(200 + rng_() % 800));
    }
    return Settle();
  }

  const Figures& figures() const { return figures_; }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "soak: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }

  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

  void AddMacro(int n) {
    const int id = store_.CreateMacro("m" + std::to_string(n));
    std::vector<MacroRecord> items;
    const int count = 1 + Pick(12);
    for (int i = 0; i < count; ++i) {
      MacroRecord r;
      r.macro_id = id;
      r.record_index = i;
      r.type = i % 2 ? 3 : 2;  // key down, key up
      r.value = 65 + Pick(26);
      r.desc = "key";
      items.push_back(r);
    }
    store_.AddMacroRecords(items);
  }

  // Hot-plug events on the user's thread, as the window's loop gets them.
  void Deliver() {
    for (const DeviceEvent& e : mailbox_.Take()) discovery_.UpdateUSBDevice(e.code, e.interface_name);
  }

  void Queue(int code, bool dialog) {
    if (worker_.PendingTasks().size() >= kMaxQueued) return;
    worker_.QueueTask(code);
    if (dialog) {
      std::lock_guard<std::mutex> lock(pending_mutex_);
      pending_.push_back(Steady::now());
      ++figures_.tasks_queued;
    }
  }

  // One random action of the user, the mouse or the fault plan, timed.
  void Step() {
    const auto start = Steady::now();
    const int profile = window_.profile.load();
    std::string what;
    switch (Pick(16)) {
      case 0: what = "apply"; Queue(kTaskApply, true); break;
      case 1: what = "read"; Queue(kTaskReadFromMouse, true); break;
      case 2:
        what = "profile";
        window_.profile = 1 + Pick(5);
        Queue(kTaskProfileSwitched, true);
        break;
      case 3:
        what = "dpi";
        store_.SetConfigInt(profile, "dpi_index", Pick(6));
        store_.SetConfigInt(profile, "dpi_group" + std::to_string(Pick(6)) + "_value",
                            100 * (1 + Pick(260)));
        break;
      case 4: {
        what = "button";
        ButtonAssignment a;
        a.profile = profile;
        a.key_code = 1 + Pick(9);
        a.macro_type = static_cast<int>(FunctionType::Multimedia);
        a.macro_value = 1 + Pick(8);
        a.macro_desc = std::to_string(175 + Pick(8));
        if (Pick(2)) {
          a.macro_type = static_cast<int>(FunctionType::KeyCombination);
          a.macro_value = 4 + Pick(26);
          a.macro_value2 = Pick(4);
          a.macro_desc = "key";
        }
        store_.SaveAssignment(a);
        break;
      }
      case 5:
        what = "restore";
        store_.DeleteProfileAssignments(profile);
        store_.RestoreDefaultConfig(profile);
        Queue(kTaskRestoreDefaults, true);
        break;
      case 6:
        what = "lighting";
        window_.lighting = 1 + Pick(6);
        Queue(kTaskLightingMode, true);
        break;
      case 7:
      case 8:
      case 9:
        what = "fault";
        mouse_->InjectFault(kFaults[Pick(static_cast<int>(std::size(kFaults)))]);
        ++figures_.faults;
        break;
      case 10:
        what = "mouse report";
        switch (Pick(4)) {
          case 0: mouse_->PushBattery(Pick(101), Pick(3)); break;
          case 1: mouse_->PushDpiButton(1 + Pick(6), 1 + Pick(4)); break;
          case 2: mouse_->PushLightingChange(1 + Pick(6)); break;
          case 3: mouse_->PushEmoji(0x50, 1 + Pick(109)); break;
        }
        ++figures_.notifications;
        break;
      case 11:
        if (Pick(8) == 0) {
          what = "unplug";
          if (mouse_->Plugged()) {
            mouse_->Unplug();
          } else {
            mouse_->Plug();
          }
          ++figures_.plugs;
        } else {
          what = "idle";
        }
        break;
      case 12:
        if (Pick(8) == 0) {
          what = "mouse switch";
          // Switching the mouse back on is seen by the program only when the
          // receiver is plugged in anew.
          if (mouse_->MouseOn()) {
            mouse_->SetMouseOn(false);
          } else {
            mouse_->SetMouseOn(true);
            mouse_->Unplug();
            mouse_->Plug();
          }
          ++figures_.faults;
        } else {
          what = "idle";
        }
        break;
      default:
        what = "idle";
        break;
    }
    const double ms = Ms(Steady::now() - start).count();
    figures_.longest_stall_ms = std::max(figures_.longest_stall_ms, ms);
    ++figures_.actions;
    ++figures_.by_action[what];
    if (ms > kStallLimitMs) Fail("the user's side waited " + std::to_string(ms) + " ms: " + what);
  }

  // Matches wait-dialog closes to the tasks queued, oldest first.
  void CheckTasks() {
    const uint64_t closes = window_.closes.load();
    std::lock_guard<std::mutex> lock(pending_mutex_);
    const auto now = Steady::now();
    while (seen_closes_ < closes && !pending_.empty()) {
      figures_.longest_task_ms =
          std::max(figures_.longest_task_ms, Ms(now - pending_.front()).count());
      pending_.pop_front();
      ++seen_closes_;
      ++figures_.tasks_finished;
    }
    if (!pending_.empty() && Ms(now - pending_.front()).count() > kTaskLimitMs) {
      Fail("a queued task did not finish within " + std::to_string(kTaskLimitMs) + " ms");
    }
  }

  void WaitForQueue() {
    const auto start = Steady::now();
    for (;;) {
      Deliver();
      CheckTasks();
      bool empty;
      {
        std::lock_guard<std::mutex> lock(pending_mutex_);
        empty = pending_.empty();
      }
      if (empty && worker_.PendingTasks().empty()) return;
      if (Ms(Steady::now() - start).count() > kTaskLimitMs) Fail("the queue did not drain");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The faults stop; the mouse comes back; one apply must then put exactly
  // what the store holds into the mouse.
  int Settle() {
    mouse_->ClearFaults();
    WaitForQueue();
    if (!mouse_->MouseOn()) mouse_->SetMouseOn(true);
    mouse_->Unplug();
    mouse_->Plug();
    WaitForQueue();
    // Let an arrival's re-read and the idle polls pick up what is left.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    WaitForQueue();
    if (!device_.IsDevicePresent()) Fail("the mouse is not found again after the faults");

    // A reply the mouse still owes must not hide in the input queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Queue(kTaskApply, true);
    WaitForQueue();
    return Compare();
  }

  int Compare() {
    int broken = 0;
    auto check = [&](bool ok, const std::string& what) {
      if (!ok) {
        std::fprintf(stderr, "soak: after the apply the mouse holds other %s\n", what.c_str());
        ++broken;
      }
    };
    const int profile = window_.profile.load();
    const uint8_t index = static_cast<uint8_t>(profile - 1);
    codec::SettingsValues values;
    for (const std::string& key : codec::SettingsBlockKeys()) {
      std::string text;
      if (store_.GetConfig(profile, key, text)) values[key] = text;
    }
    const codec::CommandBuffer block = codec::BuildWriteSettings(index, values);
    const auto held = mouse_->SettingsBlock(profile - 1);
    check(std::equal(held.begin(), held.end(), block.begin() + codec::At(8)), "settings");

    const codec::CommandBuffer level = codec::BuildSetDpiLevel(index, values);
    check(mouse_->ActiveDpiLevel() == level[codec::At(10)], "active DPI level");
    check(mouse_->ActiveDpiValue() == (level[codec::At(11)] | level[codec::At(12)] << 8),
          "active DPI value");

    std::vector<Macro> macros;
    store_.ListMacros(macros);
    const codec::MacroImage image = ops_.BuildStoredMacroImage();
    const std::vector<uint8_t> memory = mouse_->MacroImage();
    check(std::equal(image.bytes.begin(), image.bytes.begin() + image.length, memory.begin()),
          "macro memory");
    for (int p = 1; p <= 5; ++p) {
      std::vector<ButtonAssignment> rows;
      store_.ListAssignments(p, rows);
      const codec::CommandBuffer keys =
          codec::BuildWriteButtonCodes(static_cast<uint8_t>(p - 1), rows, macros, &image.placement);
      const auto codes = mouse_->KeyCodesOf(p - 1);
      check(std::equal(codes.begin(), codes.begin() + 32, keys.begin() + codec::At(8)),
            "button codes of profile " + std::to_string(p));
    }
    return broken == 0 ? 0 : 1;
  }

  std::mt19937 rng_;
  VirtualClock vclock_;
  ConfigStore store_;
  std::shared_ptr<sim::SimulatedMouse> mouse_;
  HidDeviceManager manager_;
  Registry registry_;
  DeviceWorker* worker_ptr_ = nullptr;
  SoakEffects effects_;
  DeviceDiscovery discovery_;
  RecordingKeystrokeSink keystrokes_;
  SoakWindow window_;
  DeviceOperations ops_;
  OpsWorkerDevice device_;
  DeviceWorker worker_;
  Mailbox mailbox_;

  std::mutex pending_mutex_;
  std::deque<Steady::time_point> pending_;
  uint64_t seen_closes_ = 0;
  Figures figures_;
};

}  // namespace
}  // namespace zq

int main(int argc, char** argv) {
  double seconds = 60;
  uint32_t seed = static_cast<uint32_t>(std::random_device{}());
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<uint32_t>(std::atoll(argv[i + 1]));
  }
  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("device_soak_" + std::to_string(seed));
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  std::printf("soak: seed %u, %.0f s\n", seed, seconds);
  std::fflush(stdout);

  int result;
  {
    zq::Soak soak(folder.string() + "/", seed);
    result = soak.Run(seconds);
    const zq::Figures& f = soak.figures();
    std::printf("soak: %llu actions, %llu faults injected, %llu mouse reports, %llu plug changes\n",
                static_cast<unsigned long long>(f.actions),
                static_cast<unsigned long long>(f.faults),
                static_cast<unsigned long long>(f.notifications),
                static_cast<unsigned long long>(f.plugs));
    std::printf("soak: %llu of %llu dialog tasks finished or dropped; longest %.1f ms\n",
                static_cast<unsigned long long>(f.tasks_finished),
                static_cast<unsigned long long>(f.tasks_queued), f.longest_task_ms);
    std::printf("soak: longest stall of the user's side %.2f ms\n", f.longest_stall_ms);
    for (const auto& [what, n] : f.by_action) {
      std::printf("soak:   %-14s %llu\n", what.c_str(), static_cast<unsigned long long>(n));
    }
    std::printf("soak: %s\n", result == 0 ? "the mouse holds the stored settings" : "FAILED");
  }
  std::filesystem::remove_all(folder, ec);
  return result;
}
