#pragma once
// The backend HidDeviceManager::Instance() is built over. The program's wiring (the window or
// the command line) decides between the real mouse and the simulated one and sets it here
// before anything touches the manager; the device library itself only knows the seam.

#include <memory>

#include "device/HidBackend.h"

namespace zq {

void SetProgramBackend(std::shared_ptr<HidBackend> backend);
// The backend set last; hidapi when none was set.
std::shared_ptr<HidBackend> ProgramBackend();

}  // namespace zq
