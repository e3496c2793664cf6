#pragma once
// Turns what the desktop's input system reports (Linux key codes, pointer button numbers) into
// InputEvent, and keeps the keys that are held, so that the repeated presses of a held key
// (auto-repeat) are told apart from new presses.
//
// One reader per capture: the live input that captures owns it and resets it when a capture
// starts, so a key held before the capture counts with its first press.

#include <set>

#include "platform/LiveInput.h"

namespace zq {

class RawInputReader {
 public:
  // Forgets every held key.
  void Reset() { held_.clear(); }

  // A key of a keyboard by its Linux input code (X key code minus 8), pressed or released.
  // A press of a key that is already held is a repeat: kind 0, with its code and name. Keys
  // without a virtual-key code give a keyboard event without a name.
  InputEvent DecodeKey(int linux_key, bool released, bool num_lock);

  // A button of a pointer, numbered as X numbers them: 1 left, 2 middle, 3 right, 4 to 7 the
  // wheels, 8 back, 9 forward. Wheel steps and unknown buttons give a mouse event without a
  // name.
  static InputEvent DecodeButton(int button, bool released);

  // Pointer motion: a mouse event without a name.
  static InputEvent PointerMotion();

  // Input of a device that is neither a keyboard nor a pointer (a tablet pad, a touch screen).
  static InputEvent OtherDevice();

  bool Holds(int code) const { return held_.count(code) != 0; }

 private:
  std::set<int> held_;
};

}  // namespace zq
