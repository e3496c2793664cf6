#pragma once
// Conversions between Windows virtual-key codes (what the key capture and the
// recorder deliver), HID keyboard usages (what the mouse sends to the
// computer), Linux input key codes (what the desktop's input system reports)
// and the key names shown to the user.

#include <string>

namespace zq {

// Modifier bits of a key combination: the left-hand bits of the HID modifier
// byte. Right-hand modifiers can only be the key of a combination.
enum ModifierBits : int {
  kModCtrl = 1,
  kModShift = 2,
  kModAlt = 4,
  kModWin = 8,
};

// HID keyboard usage of a virtual-key code; 0 for codes without one.
int VirtualKeyToUsage(int virtual_key);

// Usages 224..231 (the modifier keys) give their modifier bit 1..128; every
// other value is returned unchanged.
int ModifierUsageToBit(int usage);

// The name shown for a usage; "" for usages without a name.
std::string UsageToKeyName(int usage);

// "Shift+ Ctrl+ Win+ Alt + key": modifier words in that order joined by "+ ",
// then " + " and the key name; either part alone when the other is empty.
std::string KeyCombinationText(int modifier_bits, const std::string& key_name);

// --- Live input ---
//
// Virtual-key codes follow the key's position (the US layout's codes), not the
// symbol the user's layout puts on it: the mouse plays a macro back as HID
// usages, which are positions too, so a recorded key plays back as the key
// that was pressed on whatever layout the computer uses.

// The virtual-key code of a Linux input key code (X key code minus 8); 0 for
// keys without one. The keypad's digit and decimal keys give their digit codes
// with Num Lock on and the navigation codes (Home, Up, ...) with it off.
int LinuxKeyToVirtualKey(int linux_key, bool num_lock);

// Whether the key's virtual-key code depends on Num Lock, so that a reader
// asks for the lock's state only for the keys that need it.
bool DependsOnNumLock(int linux_key);

// How many Linux key codes have a virtual-key code.
int MappedLinuxKeyCount();

// A key as a recording shows and stores it.
struct RecordedKey {
  int code = 0;      // virtual-key code
  std::string name;  // "" for a code without a name: such a key is not recorded
};

// The code and name that a key press of `virtual_key` records. Names are the
// ones the Windows English layout gives each key ("Enter", "Esc", "Page Up",
// "Num 7", "F13"); the navigation keys are named as the keys of the separate
// block, not by the keypad keys that share their scan codes. The modifiers
// and a few other keys have fixed names ("Ctrl", "RCtrl", "Windows"), and the
// side-less Shift, Ctrl and Alt codes become the left-hand codes.
RecordedKey RecordedKeyOf(int virtual_key);

}  // namespace zq
