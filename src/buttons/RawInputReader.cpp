/*
 * Turns raw key and pointer-button input into InputEvent values. Only key decoding has state:
 * DecodeKey adds a code to held_ on a press and drops it on a release. Button, motion and
 * other-device events are built from nothing but their arguments.
 */
#include "buttons/RawInputReader.h"

#include <utility>

#include "buttons/KeyTables.h"
#include "macros/MacroModel.h"

namespace zq {
namespace {

struct ButtonName {
  int button;
  int code;
};

// X's button numbers and the button bits that items carry; 4 to 7 (the wheels) have none.
constexpr ButtonName kButtons[] = {
    {1, kButtonLeft}, {2, kButtonMiddle}, {3, kButtonRight},
    {8, kButtonBackward}, {9, kButtonForward},
};

}  // namespace

InputEvent RawInputReader::DecodeKey(int linux_key, bool released, bool num_lock) {
  InputEvent e;
  e.kind = InputEvent::kKeyboard;
  e.released = released;
  const int vk = LinuxKeyToVirtualKey(linux_key, num_lock);
  // A key with no virtual-key code returns before held_ is touched, so such keys are never tracked
  // as held.
  if (vk == 0) return e;
  RecordedKey key = RecordedKeyOf(vk);
  e.code = key.code;
  e.name = std::move(key.name);
  if (released) {
    held_.erase(e.code);
  } else if (!held_.insert(e.code).second) {
    e.kind = InputEvent::kNothing;
  }
  return e;
}

InputEvent RawInputReader::DecodeButton(int button, bool released) {
  InputEvent e;
  e.kind = InputEvent::kMouse;
  e.released = released;
  for (const ButtonName& b : kButtons) {
    if (b.button == button) {
      e.code = b.code;
      e.name = MouseButtonName(b.code);
    }
  }
  return e;
}

InputEvent RawInputReader::PointerMotion() {
  InputEvent e;
  e.kind = InputEvent::kMouse;
  return e;
}

InputEvent RawInputReader::OtherDevice() {
  InputEvent e;
  e.kind = InputEvent::kOtherDevice;
  return e;
}

}  // namespace zq
