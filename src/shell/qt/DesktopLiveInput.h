#pragma once
// The live input of the desktop the program runs on.

#include <memory>

#include "platform/LiveInput.h"

namespace zq {

// On X11 every keyboard and pointer through XInput 2; elsewhere (a native Wayland session) only
// the input that reaches the program's own windows. Needs the Qt application.
std::unique_ptr<LiveInput> MakeDesktopLiveInput();

}  // namespace zq
