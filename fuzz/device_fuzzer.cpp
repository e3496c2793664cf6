// libFuzzer target for everything that reads what the mouse sends: command
// replies, notification reports, feature reports and the receiver's status
// reply. The input scripts a device: each read the program makes takes its
// answer from the input. The real discovery code, device manager, device
// operations and worker run on a virtual clock against it, over a settings
// store in a scratch folder, with a queue of tasks the input chooses.

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "buttons/RecordingKeystrokeSink.h"
#include "device/DeviceDiscovery.h"
#include "device/HidDeviceManager.h"
#include "device/ops/DeviceOperations.h"
#include "device/ops/OpsWorkerDevice.h"
#include "device/worker/DeviceWorker.h"
#include "device/worker/TaskCodes.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "store/ConfigStore.h"

namespace {

using namespace zq;

// These ids are shared by FuzzCatalogue and ScriptedBackend, so every interface the backend lists
// matches a catalogue mode.
constexpr uint16_t kVendor = 0xFFF7;
constexpr uint16_t kCable = 0x5701;
constexpr uint16_t kReceiver = 0x5702;
constexpr uint16_t kSecondReceiver = 0x5703;
constexpr uint16_t kBluetooth = 0x5704;

// The bytes of one input, consumed front to back; an exhausted input answers
// every read with silence.
class Script {
 public:
  Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  // Past the end it returns 0, so the entry point then gets layout 0, profile 1 and no tasks.
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  size_t Take(uint8_t* out, size_t n) {
    // The inner min keeps the remaining count from wrapping when at_ is past size_; e.g. size 10,
    // at_ 8 and n 5 copy 2 bytes.
    const size_t k = std::min(n, size_ - std::min(at_, size_));
    if (k) std::memcpy(out, data_ + at_, k);
    at_ += k;
    return k;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

class ScriptedConnection final : public HidConnection {
 public:
  ScriptedConnection(Script& script, Clock& clock) : script_(script), clock_(clock) {}

  // Keeps the request minus its first byte, up to 64 bytes, as the base of the next echoed reply;
  // writes shorter than two bytes fail.
  int Write(const uint8_t* data, size_t length) override {
    if (closed_ || length < 2) return -1;
    last_.fill(0);
    std::memcpy(last_.data(), data + 1, std::min(length - 1, last_.size()));
    return static_cast<int>(length);
  }

  // First byte: below 0x10 silence, 0x10 a vanished device, below 0x80 the
  // acknowledged echo of the last request with a few bytes changed, else raw
  // bytes of a length the next byte gives.
  int ReadTimeout(uint8_t* data, size_t length, int timeout_ms) override {
    if (closed_) return -1;
    if (script_.Empty()) return Silence(timeout_ms);
    const uint8_t kind = script_.Byte();
    if (kind < 0x10) return Silence(timeout_ms);
    if (kind == 0x10) return -1;
    std::array<uint8_t, 65> report{};
    size_t n = 64;
    if (kind < 0x80) {
      // The echo starts from the last request with its first byte set to 0xAA, then takes up to
      // seven edits of an offset byte and a value byte each.
      std::memcpy(report.data(), last_.data(), 64);
      report[0] = 0xAA;
      const int edits = script_.Byte() % 8;
      for (int i = 0; i < edits; ++i) {
        const uint8_t at = script_.Byte() % 64;
        report[at] = script_.Byte();
      }
    } else {
      // Raw mode gives a length of 0 to 65, cut short where the input ends; e.g. a length byte of
      // 200 gives 200 % 66 = 2 bytes.
      n = script_.Byte() % (report.size() + 1);
      n = script_.Take(report.data(), n);
    }
    n = std::min(n, length);
    std::memcpy(data, report.data(), n);
    return static_cast<int>(n);
  }

  int SendFeatureReport(const uint8_t*, size_t length) override {
    return closed_ ? -1 : static_cast<int>(length);
  }

  int GetFeatureReport(uint8_t* data, size_t length) override {
    // An exhausted script answers with no bytes rather than an error; only a closed connection
    // fails.
    if (closed_ || script_.Empty()) return closed_ ? -1 : 0;
    const uint8_t kind = script_.Byte();
    if (kind < 0x20) return 0;
    // Byte 0 is left untouched but counted: with a length byte of 10, enough input and a large
    // enough buffer the call returns 11.
    const size_t n = script_.Take(data + 1, std::min<size_t>(length - 1, script_.Byte())) + 1;
    return static_cast<int>(n);
  }

  std::string ProductString() override { return "Q57"; }
  std::string ManufacturerString() override { return "Zintor"; }
  // After Close every call but the string getters fails with -1.
  void Close() override { closed_ = true; }

 private:
  int Silence(int timeout_ms) {
    // The timeout goes to the clock's Sleep, the same clock the entry point advances.
    if (timeout_ms > 0) clock_.Sleep(static_cast<uint32_t>(timeout_ms));
    return 0;
  }

  // Shared by every connection the backend opens, so reads on any interface consume one input in
  // turn.
  Script& script_;
  Clock& clock_;
  std::array<uint8_t, 64> last_{};
  bool closed_ = false;
};

// The interfaces of one connection mode, as the mouse shows them.
class ScriptedBackend final : public HidBackend {
 public:
  ScriptedBackend(Script& script, Clock& clock, uint8_t layout)
      : script_(script), clock_(clock), layout_(layout) {}

  // fuzz:0 is always listed; the low two bits of layout pick the second interface and bit 2 adds a
  // receiver at fuzz:2. E.g. layout 5 lists fuzz:0 plus receivers at fuzz:1 and fuzz:2.
  std::vector<HidDeviceInfo> Enumerate() override {
    std::vector<HidDeviceInfo> list;
    auto add = [&](const char* path, uint16_t pid, uint16_t page, uint16_t usage, HidBus bus) {
      list.push_back(HidDeviceInfo{path, kVendor, pid, 0x0105, page, usage, bus});
    };
    add("fuzz:0", kCable, 0x0001, 0x0002, HidBus::Usb);
    switch (layout_ % 4) {
      case 0: add("fuzz:1", kCable, 0xFF01, 0x10, HidBus::Usb); break;
      case 1: add("fuzz:1", kReceiver, 0xFF0A, 0x01, HidBus::Usb); break;
      case 2: add("fuzz:1", kSecondReceiver, 0xFF0A, 0x01, HidBus::Usb); break;
      case 3: add("fuzz:ble", kBluetooth, 0x0001, 0x0002, HidBus::Bluetooth); break;
    }
    if (layout_ & 4) add("fuzz:2", kReceiver, 0xFF0A, 0x01, HidBus::Usb);
    return list;
  }

  // The path is ignored; each open gives a fresh connection with its own last request and closed
  // flag.
  std::unique_ptr<HidConnection> Open(const std::string&) override {
    return std::make_unique<ScriptedConnection>(script_, clock_);
  }

 private:
  Script& script_;
  Clock& clock_;
  uint8_t layout_;
};

class QuietEffects final : public DiscoveryEffects, public DevicePageEffects {
 public:
  void SetStatusText(int) override {}
  void EnableTabs(bool) override {}
  void SelectTab(int) override {}
  void ShowNoDevice(bool) override {}
  void SetBatteryInfo(int, int) override {}
  void SetMessage(int) override {}
  void QueueTask(int) override {}
  void OpenSettingsDatabase(const std::string&) override {}
  void CheckDpiLevel(int) override {}
  void CheckReportRate(int) override {}
  void SelectLightingMode(int) override {}
  void SetVersionFields(const std::string&, const std::string&) override {}
};

// Answers for the window with fixed values: the input's profile, lighting mode 3, message boxes
// returning 1 and a database reset that reports success.
class QuietWindow final : public WorkerWindow {
 public:
  QuietWindow(ConfigStore& store, int profile) : store_(store), profile_(profile) {}
  int CurrentProfile() override { return profile_; }
  int CurrentLightingMode() override { return 3; }
  void RefillProfileCombo() override {}
  void ReloadPages() override {}
  void RestorePointerDefaults() override {}
  void SelectFirstLightingMode() override {}
  void HideMacroItemEditor() override {}
  void CloseWaitDialog() override {}
  void PostMessage(uint32_t, intptr_t, intptr_t) override {}
  int ShowMessageBox(int, int, int) override { return 1; }
  // Config writes still reach the shared store, so tasks that save settings exercise it.
  void SetConfig(int profile, const std::string& key, const std::string& value) override {
    store_.SetConfig(profile, key, value);
  }
  bool ResetDatabase(const std::string&) override { return true; }
  std::optional<std::string> CatalogueDeviceAttr(int) override { return std::nullopt; }

 private:
  ConfigStore& store_;
  int profile_;
};

// Created once per process and never freed, so the settings database and its rows carry over from
// input to input.
ConfigStore& Store() {
  static ConfigStore* store = [] {
    auto* s = new ConfigStore();
    const std::string folder = fuzz::ScratchFolder("device_fuzzer");
    std::filesystem::create_directories(folder + "db");
    s->OpenDatabase(folder, "Q57");
    std::vector<ProfileRecord> existing;
    // The five profiles are added only when ListProfiles returns 0, so later inputs in the same
    // process do not add more.
    if (s->ListProfiles(existing) == 0) {
      for (int p = 1; p <= 5; ++p) s->AddProfile("20" + std::to_string(p), "");
    }
    return s;
  }();
  return *store;
}

// One mouse and four mode records copied from it, each with the vendor id and the product id the
// backend enumerates for that mode.
Catalogue FuzzCatalogue() {
  Catalogue catalogue;
  CatalogueRecord mouse;
  mouse.name = "Q57";
  mouse.device_type = kMouseDeviceType;
  mouse.device_attr = "Q57";
  catalogue.mice.push_back(mouse);
  const std::pair<int, uint16_t> modes[] = {
      {kModeCable, kCable}, {kModeReceiver, kReceiver},
      {kModeBluetooth, kBluetooth}, {kModeSecondReceiver, kSecondReceiver}};
  for (const auto& [mode, pid] : modes) {
    CatalogueRecord record = mouse;
    record.value = mode;
    record.vid = kVendor;
    record.pid = pid;
    catalogue.modes.push_back(record);
  }
  return catalogue;
}

// Ten task codes; an input byte modulo their count picks each queued one.
constexpr int kTasks[] = {kTaskInitialRead,     kTaskArrival,         kTaskRemoval,
                          kTaskProfileSwitched, kTaskApply,           kTaskReadFromMouse,
                          kTaskLightingMode,    kTaskDpiLevel,        kTaskRestoreDefaults,
                          kTaskFactoryReset};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Same per-process folder as the store, so the registry lives next to the database.
  static const std::string registry_folder = fuzz::ScratchFolder("device_fuzzer") + "registry";
  ConfigStore& store = Store();
  Script script(data, size);
  // The first two bytes fix the layout and the profile; e.g. a second byte of 7 gives profile 1 +
  // 7 % 5 = 3.
  const uint8_t layout = script.Byte();
  const int profile = 1 + script.Byte() % 5;

  VirtualClock clock;
  auto backend = std::make_shared<ScriptedBackend>(script, clock, layout);
  HidDeviceManager manager(backend, clock);
  Registry registry(registry_folder);
  QuietEffects effects;
  DeviceDiscovery discovery(manager, registry, effects);
  // Discovery runs at once, so its reads take the next bytes of the input before any task is
  // queued.
  discovery.StartWith(FuzzCatalogue());

  RecordingKeystrokeSink keystrokes(clock);
  DeviceOperations ops(manager, store, effects, keystrokes, [profile] { return profile; });
  OpsWorkerDevice device(discovery, manager, ops);
  QuietWindow window(store, profile);
  DeviceWorker worker(device, window, registry, clock);

  // Zero to five tasks, each chosen by one more byte.
  const int tasks = script.Byte() % 6;
  for (int i = 0; i < tasks; ++i) {
    worker.QueueTask(kTasks[script.Byte() % std::size(kTasks)]);
  }
  // The queued tasks, then idle cycles that poll for notifications until the
  // input runs out (bounded, since a poll that reads nothing takes none).
  for (int cycle = 0; cycle < tasks + 64; ++cycle) {
    worker.Run();
    // Moves virtual time on by one poll spacing each cycle, so poll timing is reached without real
    // waiting.
    clock.Advance(DeviceOperations::kPollSpacingMs);
    if (script.Empty() && worker.PendingTasks().empty()) break;
  }
  return 0;
}
