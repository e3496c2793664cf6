#pragma once
// Chooses what the program talks to: the real mouse through hidapi, or the simulated mouse
// (--simulate on the command line, or ZQ_SIMULATE=1), optionally behind a trace of every report
// (--trace-hid FILE, or ZQ_HID_TRACE=FILE); with ZQ_SIM_USB_FRAMES=1 the simulated mouse sits
// behind a model of the USB bus (UsbFrameBus). The window and the headless command line share this
// wiring, so both see the same mouse in the same way.
//
//   DeviceLink link = MakeDeviceLink(WantsSimulation(argc, argv), DefaultClock());
//   if (!AttachTrace(link, TracePath(argc, argv), error)) ...
//   SetProgramBackend(link.backend);
//
// link.mouse is set in simulation (plugged in, cable mode) so that a control panel can switch
// it and hot-plug events can be taken from its listener.

#include <memory>
#include <string>

#include "device/HidBackend.h"
#include "device/HidTrace.h"
#include "platform/Clock.h"
#include "sim/SimulatedMouse.h"

namespace zq {

struct DeviceLink {
  std::shared_ptr<HidBackend> backend;
  std::shared_ptr<sim::SimulatedMouse> mouse;  // only in simulation
  std::shared_ptr<HidTrace> trace;             // only while tracing
  bool simulated = false;
};

// True for "--simulate" among the arguments, or ZQ_SIMULATE=1.
bool WantsSimulation(int argc, const char* const* argv);
DeviceLink MakeDeviceLink(bool simulate, Clock& clock);

// The file given by "--trace-hid FILE" (or "--trace-hid=FILE"), else ZQ_HID_TRACE; empty when
// no trace is asked for.
std::string TracePath(int argc, const char* const* argv);
// Puts the link's backend behind a trace written to `path`. An empty path leaves the link as it
// is. False, with the reason, when the file cannot be created.
bool AttachTrace(DeviceLink& link, const std::string& path, std::string& error);

}  // namespace zq
