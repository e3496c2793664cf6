/*
 * Turns the command line and the environment into a DeviceLink. WantsSimulation and TracePath read
 * the options, MakeDeviceLink builds the backend, and AttachTrace wraps whichever backend was
 * built, so it has to run after MakeDeviceLink. In simulation the link also keeps the mouse itself
 * beside the backend that reaches it.
 */
#include "shell/wiring/DeviceLink.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "device/HidapiBackend.h"
#include "sim/SimBackend.h"
#include "sim/UsbFrameBus.h"

namespace zq {

bool WantsSimulation(int argc, const char* const* argv) {
  // Index 0 is the program name, so the scan starts at 1.
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], "--simulate") == 0) return true;
  }
  const char* value = std::getenv("ZQ_SIMULATE");
  return value && std::strcmp(value, "1") == 0;
}

DeviceLink MakeDeviceLink(bool simulate, Clock& clock) {
  DeviceLink link;
  link.simulated = simulate;
  if (simulate) {
    link.mouse = std::make_shared<sim::SimulatedMouse>(clock, sim::SimIds{}, true);
    link.mouse->Plug();
    auto backend = std::make_shared<sim::SimBackend>(link.mouse);
    // With bus timing found in the environment the SimBackend is reached through UsbFrameBus;
    // otherwise the link talks to it directly.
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

std::string TracePath(int argc, const char* const* argv) {
  constexpr std::string_view kOption = "--trace-hid";
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    const std::string_view arg = argv[i];
    // A bare "--trace-hid" as the last argument yields an empty path, which AttachTrace treats as
    // no trace.
    if (arg == kOption) return i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
    // "--trace-hid=out.log" gives "out.log"; "--trace-hidden" fails the '=' check and is skipped.
    if (arg.starts_with(kOption) && arg.size() > kOption.size() && arg[kOption.size()] == '=') {
      return std::string(arg.substr(kOption.size() + 1));
    }
  }
  // Read only when no argument named a file, so the command line wins over ZQ_HID_TRACE.
  const char* value = std::getenv("ZQ_HID_TRACE");
  return value ? value : "";
}

bool AttachTrace(DeviceLink& link, const std::string& path, std::string& error) {
  if (path.empty()) return true;
  auto trace = std::make_shared<HidTrace>();
  if (!trace->Open(path, error)) return false;
  link.trace = trace;
  // The trace wraps the previous backend, so every report passes through it on the way to the
  // simulated bus or the real device.
  link.backend = std::make_shared<TracingBackend>(link.backend, std::move(trace));
  return true;
}

}  // namespace zq
