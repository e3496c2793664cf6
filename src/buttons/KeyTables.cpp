#include "buttons/KeyTables.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace zq {

int VirtualKeyToUsage(int vk) {
  if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 4;
  if (vk >= '1' && vk <= '9') return vk - '1' + 30;
  if (vk >= 112 && vk <= 123) return vk - 112 + 58;   // F1..F12
  if (vk >= 124 && vk <= 135) return vk - 124 + 104;  // F13..F24
  if (vk >= 97 && vk <= 105) return vk - 97 + 89;     // numpad 1..9
  if (vk >= 136 && vk <= 139) return vk;
  switch (vk) {
    case '0': return 39;
    case 13: return 40;   // Return
    case 27: return 41;   // Escape
    case 8: return 42;    // Back
    case 9: return 43;    // Tab
    case 32: return 44;   // Space
    case 189: return 45;  // minus
    case 187: return 46;  // plus
    case 219: return 47;  // [
    case 221: return 48;  // ]
    case 220: return 49;  // backslash
    case 186: return 51;  // ;
    case 222: return 52;  // quote
    case 192: return 53;  // grave
    case 188: return 54;  // comma
    case 190: return 55;  // period
    case 191: return 56;  // slash
    case 20: return 57;   // Caps Lock
    case 44: return 70;   // Snapshot
    case 145: return 71;  // Scroll
    case 19: return 72;   // Pause
    case 45: return 73;   // Insert
    case 36: return 74;   // Home
    case 33: return 75;   // Prior
    case 46: return 76;   // Delete
    case 35: return 77;   // End
    case 34: return 78;   // Next
    case 39: return 79;   // Right
    case 37: return 80;   // Left
    case 40: return 81;   // Down
    case 38: return 82;   // Up
    case 144: return 83;  // Num Lock
    case 111: return 84;  // Divide
    case 106: return 85;  // Multiply
    case 109: return 86;  // Subtract
    case 107: return 87;  // Add
    case 108: return 88;  // Separator
    case 96: return 98;   // numpad 0
    case 110: return 99;  // Decimal
    case 226: return 100; // OEM 102
    case 93: return 101;  // Apps
    case 254: return 175; // the key named "Fn"
    case 162: return 224; // left Control
    case 160: return 225; // left Shift
    case 164: return 226; // left Menu
    case 91: return 227;  // left Win
    case 163: return 228; // right Control
    case 161: return 229; // right Shift
    case 165: return 230; // right Menu
    case 92: return 231;  // right Win
    default: return 0;
  }
}

int ModifierUsageToBit(int usage) {
  if (usage >= 224 && usage <= 231) return 1 << (usage - 224);
  return usage;
}

std::string UsageToKeyName(int usage) {
  if (usage >= 4 && usage <= 29) return std::string(1, static_cast<char>('A' + usage - 4));
  if (usage >= 30 && usage <= 38) return std::string(1, static_cast<char>('1' + usage - 30));
  // Appending rather than "F" + text: GCC 12 at -O3 warns falsely on the latter.
  if (usage >= 58 && usage <= 69) return std::string("F").append(std::to_string(usage - 57));
  if (usage >= 89 && usage <= 97) return std::string("Num ").append(std::to_string(usage - 88));
  static const std::array<const char*, 17> kFrom39 = {
      "0", "Enter", "Esc", "Backspace", "Tab", "Space", "-", "=", "[", "]", "\\", "",
      ";", "'", "`", ",", "."};  // usages 39..55
  if (usage >= 39 && usage <= 55) return kFrom39[usage - 39];
  static const std::array<const char*, 17> kFrom56 = {
      "/", "Caps Lock", "", "", "", "", "", "", "", "", "", "", "", "",
      "Print Screen", "Scrlk", "Pause"};  // usages 56..72 (58..69 handled above)
  if (usage >= 56 && usage <= 72) return kFrom56[usage - 56];
  static const std::array<const char*, 16> kFrom73 = {
      "Insert", "Home", "Page Up", "Delete", "End", "Page Down", "Right", "Left", "Down", "Up",
      "Num", "//", "Num *", "Num -", "Num +", "Enter"};  // usages 73..88
  if (usage >= 73 && usage <= 88) return kFrom73[usage - 73];
  switch (usage) {
    case 98: return "Num 0";
    case 99: return "Num Del";
    case 101: return "Menu";
    case 175: return "Fn";
    case 224: case 228: return "Ctrl";
    case 225: case 229: return "Shift";
    case 226: case 230: return "Alt";
    case 227: return "Windows";
    default: return {};
  }
}

std::string KeyCombinationText(int bits, const std::string& key_name) {
  std::string m;
  auto add = [&m](const char* word) {
    if (m.empty()) {
      m = word;
    } else {
      m += "+ ";
      m += word;
    }
  };
  if (bits & kModShift) add("Shift");
  if (bits & kModCtrl) add("Ctrl");
  if (bits & kModWin) add("Win");
  if (bits & kModAlt) add("Alt");
  if (m.empty()) return key_name;
  if (key_name.empty()) return m;
  return m + " + " + key_name;
}

// --- Live input -------------------------------------------------------------------------------

namespace {

// Linux key code → virtual-key code. `off` is the code with Num Lock off, for the keypad keys
// whose meaning the lock switches; 0 elsewhere.
struct LinuxKey {
  int linux_key;
  int vk;
  int off;
};

constexpr LinuxKey kLinuxKeys[] = {
    // The main block, row by row.
    {KEY_ESC, 27, 0},
    {KEY_1, '1', 0}, {KEY_2, '2', 0}, {KEY_3, '3', 0}, {KEY_4, '4', 0}, {KEY_5, '5', 0},
    {KEY_6, '6', 0}, {KEY_7, '7', 0}, {KEY_8, '8', 0}, {KEY_9, '9', 0}, {KEY_0, '0', 0},
    {KEY_MINUS, 189, 0}, {KEY_EQUAL, 187, 0}, {KEY_BACKSPACE, 8, 0}, {KEY_TAB, 9, 0},
    {KEY_Q, 'Q', 0}, {KEY_W, 'W', 0}, {KEY_E, 'E', 0}, {KEY_R, 'R', 0}, {KEY_T, 'T', 0},
    {KEY_Y, 'Y', 0}, {KEY_U, 'U', 0}, {KEY_I, 'I', 0}, {KEY_O, 'O', 0}, {KEY_P, 'P', 0},
    {KEY_LEFTBRACE, 219, 0}, {KEY_RIGHTBRACE, 221, 0}, {KEY_ENTER, 13, 0},
    {KEY_LEFTCTRL, 162, 0},
    {KEY_A, 'A', 0}, {KEY_S, 'S', 0}, {KEY_D, 'D', 0}, {KEY_F, 'F', 0}, {KEY_G, 'G', 0},
    {KEY_H, 'H', 0}, {KEY_J, 'J', 0}, {KEY_K, 'K', 0}, {KEY_L, 'L', 0},
    {KEY_SEMICOLON, 186, 0}, {KEY_APOSTROPHE, 222, 0}, {KEY_GRAVE, 192, 0},
    {KEY_LEFTSHIFT, 160, 0}, {KEY_BACKSLASH, 220, 0},
    {KEY_Z, 'Z', 0}, {KEY_X, 'X', 0}, {KEY_C, 'C', 0}, {KEY_V, 'V', 0}, {KEY_B, 'B', 0},
    {KEY_N, 'N', 0}, {KEY_M, 'M', 0},
    {KEY_COMMA, 188, 0}, {KEY_DOT, 190, 0}, {KEY_SLASH, 191, 0}, {KEY_RIGHTSHIFT, 161, 0},
    {KEY_LEFTALT, 164, 0}, {KEY_SPACE, 32, 0}, {KEY_CAPSLOCK, 20, 0},
    {KEY_102ND, 226, 0},  // the extra key beside the left Shift of 105-key keyboards
    {KEY_RIGHTALT, 165, 0}, {KEY_RIGHTCTRL, 163, 0},
    {KEY_LEFTMETA, 91, 0}, {KEY_RIGHTMETA, 92, 0}, {KEY_COMPOSE, 93, 0}, {KEY_MENU, 93, 0},
    // Function keys.
    {KEY_F1, 112, 0}, {KEY_F2, 113, 0}, {KEY_F3, 114, 0}, {KEY_F4, 115, 0}, {KEY_F5, 116, 0},
    {KEY_F6, 117, 0}, {KEY_F7, 118, 0}, {KEY_F8, 119, 0}, {KEY_F9, 120, 0}, {KEY_F10, 121, 0},
    {KEY_F11, 122, 0}, {KEY_F12, 123, 0},
    {KEY_F13, 124, 0}, {KEY_F14, 125, 0}, {KEY_F15, 126, 0}, {KEY_F16, 127, 0},
    {KEY_F17, 128, 0}, {KEY_F18, 129, 0}, {KEY_F19, 130, 0}, {KEY_F20, 131, 0},
    {KEY_F21, 132, 0}, {KEY_F22, 133, 0}, {KEY_F23, 134, 0}, {KEY_F24, 135, 0},
    // Print Screen (also what Alt+Print Screen reports), Scroll Lock, Pause.
    {KEY_SYSRQ, 44, 0}, {KEY_SCROLLLOCK, 145, 0}, {KEY_PAUSE, 19, 0},
    // The navigation block.
    {KEY_INSERT, 45, 0}, {KEY_HOME, 36, 0}, {KEY_PAGEUP, 33, 0},
    {KEY_DELETE, 46, 0}, {KEY_END, 35, 0}, {KEY_PAGEDOWN, 34, 0},
    {KEY_UP, 38, 0}, {KEY_LEFT, 37, 0}, {KEY_DOWN, 40, 0}, {KEY_RIGHT, 39, 0},
    // The keypad. With Num Lock off the digits move the cursor; 5 is Clear.
    {KEY_NUMLOCK, 144, 0}, {KEY_KPSLASH, 111, 0}, {KEY_KPASTERISK, 106, 0},
    {KEY_KPMINUS, 109, 0}, {KEY_KPPLUS, 107, 0}, {KEY_KPENTER, 13, 0},
    {KEY_KP7, 103, 36}, {KEY_KP8, 104, 38}, {KEY_KP9, 105, 33},
    {KEY_KP4, 100, 37}, {KEY_KP5, 101, 12}, {KEY_KP6, 102, 39},
    {KEY_KP1, 97, 35}, {KEY_KP2, 98, 40}, {KEY_KP3, 99, 34},
    {KEY_KP0, 96, 45}, {KEY_KPDOT, 110, 46},
    // Media keys.
    {KEY_MUTE, 173, 0}, {KEY_VOLUMEDOWN, 174, 0}, {KEY_VOLUMEUP, 175, 0},
    {KEY_NEXTSONG, 176, 0}, {KEY_PREVIOUSSONG, 177, 0}, {KEY_STOPCD, 178, 0},
    {KEY_PLAYPAUSE, 179, 0}, {KEY_MEDIA, 181, 0}, {KEY_CONFIG, 181, 0},
    // Browser keys.
    {KEY_BACK, 166, 0}, {KEY_FORWARD, 167, 0}, {KEY_REFRESH, 168, 0}, {KEY_STOP, 169, 0},
    {KEY_SEARCH, 170, 0}, {KEY_BOOKMARKS, 171, 0}, {KEY_HOMEPAGE, 172, 0},
    // Launch keys, and the rest of the extra keys.
    {KEY_MAIL, 180, 0}, {KEY_COMPUTER, 182, 0}, {KEY_CALC, 183, 0},
    {KEY_SLEEP, 95, 0}, {KEY_HELP, 47, 0},
};

const LinuxKey* FindLinuxKey(int linux_key) {
  const auto it = std::find_if(std::begin(kLinuxKeys), std::end(kLinuxKeys),
                               [linux_key](const LinuxKey& k) { return k.linux_key == linux_key; });
  return it == std::end(kLinuxKeys) ? nullptr : it;
}

struct KeyName {
  int vk;
  const char* name;
};

// The names the Windows English layout gives keys through their scan codes. The layout names
// the navigation keys only with their extended bit, so without it Page Up would be "Num 9"; the
// navigation codes here carry the names of the navigation block. Codes the layout would name
// wrongly (the keypad's "/" reads as the main block's "/", the media and browser keys as the
// letter keys that share their scan codes) carry names of their own, so that every name says
// which key was pressed. Letters and digits are named by their character (below).
constexpr KeyName kKeyNames[] = {
    {8, "Backspace"}, {9, "Tab"}, {12, "Num 5"}, {13, "Enter"}, {20, "Caps Lock"},
    {27, "Esc"}, {32, "Space"},
    {33, "Page Up"}, {34, "Page Down"}, {35, "End"}, {36, "Home"},
    {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"}, {45, "Insert"}, {46, "Delete"},
    {47, "Help"}, {95, "Sleep"},
    {96, "Num 0"}, {97, "Num 1"}, {98, "Num 2"}, {99, "Num 3"}, {100, "Num 4"},
    {101, "Num 5"}, {102, "Num 6"}, {103, "Num 7"}, {104, "Num 8"}, {105, "Num 9"},
    {106, "Num *"}, {107, "Num +"}, {109, "Num -"}, {110, "Num Del"}, {111, "Num /"},
    {145, "Scroll Lock"},
    {166, "Browser Back"}, {167, "Browser Forward"}, {168, "Browser Refresh"},
    {169, "Browser Stop"}, {170, "Browser Search"}, {171, "Browser Favorites"},
    {172, "Browser Home"},
    {173, "Volume Mute"}, {174, "Volume Down"}, {175, "Volume Up"}, {176, "Next Track"},
    {177, "Previous Track"}, {178, "Stop Media"}, {179, "Play/Pause Media"},
    {180, "Start Mail"}, {181, "Select Media"}, {182, "Start Application 1"},
    {183, "Start Application 2"},
    {186, ";"}, {187, "="}, {188, ","}, {189, "-"}, {190, "."}, {191, "/"}, {192, "`"},
    {219, "["}, {220, "\\"}, {221, "]"}, {222, "'"}, {226, "\\"},
};

// Keys whose names and codes are fixed whatever the layout says: the side-less modifier codes
// record as their left-hand keys.
struct FixedKey {
  int vk;
  int code;
  const char* name;
};

constexpr FixedKey kFixedKeys[] = {
    {16, 160, "Shift"}, {17, 162, "Ctrl"}, {18, 164, "Alt"}, {19, 19, "Pause"},
    {44, 44, "Print Screen"}, {91, 91, "Windows"}, {92, 92, "RWindows"},
    {93, 93, "Application"}, {144, 144, "Num Lock"},
    {160, 160, "Shift"}, {161, 161, "RShift"}, {162, 162, "Ctrl"}, {163, 163, "RCtrl"},
    {164, 164, "Alt"}, {165, 165, "RAlt"},
};

}  // namespace

int LinuxKeyToVirtualKey(int linux_key, bool num_lock) {
  const LinuxKey* k = FindLinuxKey(linux_key);
  if (k == nullptr) return 0;
  return !num_lock && k->off != 0 ? k->off : k->vk;
}

bool DependsOnNumLock(int linux_key) {
  const LinuxKey* k = FindLinuxKey(linux_key);
  return k != nullptr && k->off != 0;
}

int MappedLinuxKeyCount() { return static_cast<int>(std::size(kLinuxKeys)); }

RecordedKey RecordedKeyOf(int vk) {
  for (const FixedKey& f : kFixedKeys) {
    if (f.vk == vk) return {f.code, f.name};
  }
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    return {vk, std::string(1, static_cast<char>(vk))};
  }
  if (vk >= 112 && vk <= 135) return {vk, std::string("F").append(std::to_string(vk - 111))};
  for (const KeyName& n : kKeyNames) {
    if (n.vk == vk) return {vk, n.name};
  }
  return {vk, {}};
}

}  // namespace zq
