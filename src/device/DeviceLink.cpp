/*
 * Picks the HID backend the program runs over: hidapi for the real mouse, or a simulated mouse
 * that is plugged in before its SimBackend is built, put behind a UsbFrameBus when the environment
 * yields bus timing. A mutex-guarded global holds the program-wide backend, set by
 * SetProgramBackend or built lazily by the first ProgramBackend call.
 */
#include "device/DeviceLink.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "device/HidapiBackend.h"
#include "sim/SimBackend.h"
#include "sim/UsbFrameBus.h"

namespace zq {
namespace {

std::mutex g_mutex;
std::shared_ptr<HidBackend> g_backend;

bool SimulationRequestedByEnvironment() {
  const char* value = std::getenv("ZQ_SIMULATE");
  // Only the exact value "1" counts; unset, empty or other values such as "true" do not.
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace

bool WantsSimulation(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], "--simulate") == 0) return true;
  }
  return SimulationRequestedByEnvironment();
}

DeviceLink MakeDeviceLink(bool simulate, Clock& clock) {
  DeviceLink link;
  link.simulated = simulate;
  if (simulate) {
    link.mouse = std::make_shared<sim::SimulatedMouse>(clock, sim::SimIds{}, true);
    link.mouse->Plug();
    auto backend = std::make_shared<sim::SimBackend>(link.mouse);
    if (std::unique_ptr<sim::BusTiming> timing = sim::BusTimingFromEnvironment()) {
      link.backend = std::make_shared<sim::UsbFrameBus>(std::move(backend), *timing);
    } else {
      link.backend = std::move(backend);
    }
  } else {
    link.backend = std::make_shared<HidapiBackend>();
  }
  return link;
}

void SetProgramBackend(std::shared_ptr<HidBackend> backend) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_backend = std::move(backend);
}

std::shared_ptr<HidBackend> ProgramBackend() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // This lazy fallback consults only the environment, never the command line, and keeps only the
  // backend of the link it builds.
  if (!g_backend) g_backend = MakeDeviceLink(SimulationRequestedByEnvironment(), DefaultClock()).backend;
  return g_backend;
}

}  // namespace zq
