// libFuzzer target for the device catalogue, config.xml: arbitrary bytes as
// the catalogue file, then the start-up discovery over what was read, with
// the interfaces of every mode the file names present, and hot-plug events
// for the interface names it gives.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "device/Catalogue.h"
#include "device/DeviceDiscovery.h"
#include "device/HidDeviceManager.h"
#include "platform/Clock.h"
#include "platform/Registry.h"

namespace {

using namespace zq;

// Every read times out, every write is taken: only what the catalogue says
// decides what discovery does.
class SilentConnection final : public HidConnection {
 public:
  // Every write reports its full length, so each request discovery sends counts as sent.
  int Write(const uint8_t*, size_t length) override { return static_cast<int>(length); }
  // Zero bytes reads as a timeout, so no reply discovery waits for ever arrives.
  int ReadTimeout(uint8_t*, size_t, int) override { return 0; }
  int SendFeatureReport(const uint8_t*, size_t length) override {
    return static_cast<int>(length);
  }
  int GetFeatureReport(uint8_t*, size_t) override { return 0; }
  std::string ProductString() override { return {}; }
  std::string ManufacturerString() override { return {}; }
  void Close() override {}
};

// One HID interface per catalogue mode, with that mode's vendor and product ids, so matching rests
// on the file alone.
class CatalogueBackend final : public HidBackend {
 public:
  explicit CatalogueBackend(const Catalogue& catalogue) {
    int n = 0;
    for (const CatalogueRecord& mode : catalogue.modes) {
      // Capped at 16 interfaces, fuzz:hidraw0 to fuzz:hidraw15; later modes are dropped.
      if (n >= 16) break;
      const std::string path = "fuzz:hidraw" + std::to_string(n++);
      // Receiver modes get usage page 0xFF0A and usage 0x01, the others 0xFF01 and 0x10; only the
      // Bluetooth mode sits on the Bluetooth bus.
      const bool receiver = mode.value == kModeReceiver || mode.value == kModeSecondReceiver;
      list_.push_back(HidDeviceInfo{path, mode.vid, mode.pid, 0x0105,
                                    static_cast<uint16_t>(receiver ? 0xFF0A : 0xFF01),
                                    static_cast<uint16_t>(receiver ? 0x01 : 0x10),
                                    mode.value == kModeBluetooth ? HidBus::Bluetooth
                                                                 : HidBus::Usb});
    }
  }
  std::vector<HidDeviceInfo> Enumerate() override { return list_; }
  std::unique_ptr<HidConnection> Open(const std::string&) override {
    return std::make_unique<SilentConnection>();
  }

 private:
  std::vector<HidDeviceInfo> list_;
};

// No-ops for every effect, so only discovery's own state changes.
class QuietEffects final : public DiscoveryEffects {
 public:
  void SetStatusText(int) override {}
  void EnableTabs(bool) override {}
  void SelectTab(int) override {}
  void ShowNoDevice(bool) override {}
  void SetBatteryInfo(int, int) override {}
  void SetMessage(int) override {}
  void QueueTask(int) override {}
  void OpenSettingsDatabase(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made once per process; every input overwrites the same config.xml there.
  static const std::string folder = fuzz::ScratchFolder("catalogue_fuzzer");
  const std::string path = folder + "config.xml";
  if (!fuzz::WriteScratchFile(path, std::string_view(reinterpret_cast<const char*>(data), size))) {
    return 0;
  }
  Catalogue catalogue;
  // Catalogues the reader rejects end the run here.
  if (!ReadCatalogue(path, catalogue)) return 0;

  VirtualClock clock;
  // Built from the same catalogue, so enumeration lists what the file names.
  HidDeviceManager manager(std::make_shared<CatalogueBackend>(catalogue), clock);
  Registry registry(folder + "registry");
  QuietEffects effects;
  DeviceDiscovery discovery(manager, registry, effects);
  discovery.StartWith(catalogue);
  (void)manager.ConnectionMode();
  (void)manager.CurrentDevice();
  (void)discovery.DeviceAttrOf(kMouseDeviceType);
  int events = 0;
  for (const CatalogueRecord& mode : discovery.ModeRecords()) {
    // At most eight modes get hot-plug events.
    if (++events > 8) break;
    // Every name pairs the first path with that mode's interface field.
    const std::string name = MakeInterfaceName("fuzz:hidraw0", mode.hid_interface);
    // Removal comes before arrival, so each name passes through both in that order.
    discovery.UpdateUSBDevice(kDeviceRemoveComplete, name);
    discovery.UpdateUSBDevice(kDeviceArrival, name);
  }
  return 0;
}
