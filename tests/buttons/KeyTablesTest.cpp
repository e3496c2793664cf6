/*
 * Checks the key tables that convert between keyboard representations. Windows virtual-key codes
 * map to HID keyboard-page usages, and modifier usages map to their report bits. Usages get
 * display names, and modifier bits plus a key name are joined into combination text. Linux input
 * key codes are translated to virtual-key codes, taking Num Lock into account, and from those to
 * the code and name a capture records. The LiveKeys tests sweep the whole Linux key range so that
 * every key that maps also records and re-records as itself.
 */
#include "buttons/KeyTables.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <vector>

namespace zq {
namespace {

// The cases cover the ends of each usage range. Letters run 4..29, and digits 30..39 with '0'
// last. F1..F12 are 58..69 and F13..F24 are 104..115. The keypad runs 89..98 with Num 0 last, and
// the left/right modifiers are 224..231. Side-less Shift and Ctrl (16, 17), unlisted codes,
// negative codes and large codes all give 0.
TEST(VirtualKeyToUsage, CoversEveryRangeOfTheKeyboardPage) {
  struct Case {
    int vk, usage;
  } cases[] = {
      {'A', 4},   {'Z', 29},  {'1', 30},  {'9', 38},  {'0', 39},  {13, 40},   {27, 41},
      {8, 42},    {9, 43},    {32, 44},   {189, 45},  {187, 46},  {219, 47},  {221, 48},
      {220, 49},  {186, 51},  {222, 52},  {192, 53},  {188, 54},  {190, 55},  {191, 56},
      {20, 57},   {112, 58},  {123, 69},  {124, 104}, {135, 115}, {44, 70},   {145, 71},
      {19, 72},   {45, 73},   {36, 74},   {33, 75},   {46, 76},   {35, 77},   {34, 78},
      {39, 79},   {37, 80},   {40, 81},   {38, 82},   {144, 83},  {111, 84},  {106, 85},
      {109, 86},  {107, 87},  {108, 88},  {97, 89},   {105, 97},  {96, 98},   {110, 99},
      {226, 100}, {93, 101},  {254, 175}, {136, 136}, {139, 139}, {162, 224}, {160, 225},
      {164, 226}, {91, 227},  {163, 228}, {161, 229}, {165, 230}, {92, 231},
      // Codes without a usage.
      {0, 0},     {16, 0},    {17, 0},    {140, 0},   {255, 0},   {-1, 0},    {1000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyToUsage(c.vk), c.usage) << c.vk;
}

// The bit is 1 << (usage - 224), so 224 gives 1 and 231 gives 128. Any usage outside 224..231 is
// returned unchanged, e.g. 223 gives 223 and 4 gives 4.
TEST(ModifierUsageToBit, MapsOnlyTheModifierUsages) {
  for (int usage = 224; usage <= 231; ++usage)
    EXPECT_EQ(ModifierUsageToBit(usage), 1 << (usage - 224)) << usage;
  EXPECT_EQ(ModifierUsageToBit(223), 223);
  EXPECT_EQ(ModifierUsageToBit(232), 232);
  EXPECT_EQ(ModifierUsageToBit(4), 4);
}

// Unlisted usages give an empty name, including 50, 100, 231 and out-of-range values. Both sides
// of Ctrl, Shift and Alt share one name. Keypad Enter (88) is named like the main Enter (40).
TEST(UsageToKeyName, NamesListedUsagesOnly) {
  struct Case {
    int usage;
    const char* name;
  } cases[] = {
      {4, "A"},          {29, "Z"},        {30, "1"},         {38, "9"},       {39, "0"},
      {40, "Enter"},     {41, "Esc"},      {42, "Backspace"}, {43, "Tab"},     {44, "Space"},
      {45, "-"},         {46, "="},        {47, "["},         {48, "]"},       {49, "\\"},
      {50, ""},          {51, ";"},        {52, "'"},         {53, "`"},       {54, ","},
      {55, "."},         {56, "/"},        {57, "Caps Lock"}, {58, "F1"},      {69, "F12"},
      {70, "Print Screen"}, {71, "Scrlk"}, {72, "Pause"},     {73, "Insert"},  {74, "Home"},
      {75, "Page Up"},   {76, "Delete"},   {77, "End"},       {78, "Page Down"}, {79, "Right"},
      {80, "Left"},      {81, "Down"},     {82, "Up"},        {83, "Num"},     {84, "//"},
      {85, "Num *"},     {86, "Num -"},    {87, "Num +"},     {88, "Enter"},   {89, "Num 1"},
      {97, "Num 9"},     {98, "Num 0"},    {99, "Num Del"},   {100, ""},       {101, "Menu"},
      {102, ""},         {104, ""},        {174, ""},         {175, "Fn"},     {176, ""},
      {223, ""},         {224, "Ctrl"},    {228, "Ctrl"},     {225, "Shift"},  {229, "Shift"},
      {226, "Alt"},      {230, "Alt"},     {227, "Windows"},  {231, ""},       {0, ""},
      {3, ""},           {-5, ""},         {4096, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UsageToKeyName(c.usage), c.name) << c.usage;
}

// Modifier words appear in the fixed order Shift, Ctrl, Win, Alt, joined by "+ ". The key follows
// after " + ", and with no key nothing trails the last word. Bits 15 set all four words.
TEST(KeyCombinationText, JoinsModifierWordsAndKey) {
  struct Case {
    int bits;
    const char* key;
    const char* text;
  } cases[] = {
      {15, "F1", "Shift+ Ctrl+ Win+ Alt + F1"},
      {kModCtrl | kModAlt, "", "Ctrl+ Alt"},
      {kModCtrl, "A", "Ctrl + A"},
      {0, "A", "A"},
      {0, "", ""},
      {kModShift, "", "Shift"},
      {kModWin | kModShift, "E", "Shift+ Win + E"},
      {0x40, "B", "B"},  // bits outside the four are not words
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCombinationText(c.bits, c.key), c.text) << c.bits;
}

// What a key of the desktop's input system records: its virtual-key code and the name shown.
TEST(LiveKeys, LinuxKeysRecordTheirWindowsCodesAndEnglishNames) {
  // num_lock selects how keypad keys translate. code and name are what RecordedKeyOf gives for the
  // resulting virtual key.
  struct Case {
    int linux_key;
    bool num_lock;
    int code;
    const char* name;
  } cases[] = {
      {KEY_ENTER, true, 13, "Enter"},        {KEY_ESC, true, 27, "Esc"},
      {KEY_BACKSPACE, true, 8, "Backspace"}, {KEY_TAB, true, 9, "Tab"},
      {KEY_SPACE, true, 32, "Space"},        {KEY_CAPSLOCK, true, 20, "Caps Lock"},
      {KEY_A, true, 'A', "A"},               {KEY_Z, true, 'Z', "Z"},
      {KEY_1, true, '1', "1"},               {KEY_0, true, '0', "0"},
      {KEY_MINUS, true, 189, "-"},           {KEY_EQUAL, true, 187, "="},
      {KEY_GRAVE, true, 192, "`"},           {KEY_BACKSLASH, true, 220, "\\"},
      {KEY_102ND, true, 226, "\\"},          {KEY_APOSTROPHE, true, 222, "'"},
      {KEY_F1, true, 112, "F1"},             {KEY_F12, true, 123, "F12"},
      {KEY_F13, true, 124, "F13"},           {KEY_F24, true, 135, "F24"},
      // The navigation block is named as such, not as the keypad keys sharing its scan codes.
      {KEY_PAGEUP, true, 33, "Page Up"},     {KEY_PAGEDOWN, true, 34, "Page Down"},
      {KEY_HOME, true, 36, "Home"},          {KEY_END, true, 35, "End"},
      {KEY_INSERT, true, 45, "Insert"},      {KEY_DELETE, true, 46, "Delete"},
      {KEY_LEFT, true, 37, "Left"},          {KEY_DOWN, true, 40, "Down"},
      // The keypad, Num Lock on and off.
      {KEY_KP7, true, 103, "Num 7"},         {KEY_KP7, false, 36, "Home"},
      {KEY_KP0, true, 96, "Num 0"},          {KEY_KP0, false, 45, "Insert"},
      {KEY_KP5, true, 101, "Num 5"},         {KEY_KP5, false, 12, "Num 5"},
      {KEY_KPDOT, true, 110, "Num Del"},     {KEY_KPDOT, false, 46, "Delete"},
      {KEY_KPPLUS, false, 107, "Num +"},     {KEY_KPASTERISK, false, 106, "Num *"},
      {KEY_KPSLASH, true, 111, "Num /"},     {KEY_KPENTER, true, 13, "Enter"},
      {KEY_NUMLOCK, true, 144, "Num Lock"},
      // Fixed names, both sides of every modifier.
      {KEY_LEFTSHIFT, true, 160, "Shift"},   {KEY_RIGHTSHIFT, true, 161, "RShift"},
      {KEY_LEFTCTRL, true, 162, "Ctrl"},     {KEY_RIGHTCTRL, true, 163, "RCtrl"},
      {KEY_LEFTALT, true, 164, "Alt"},       {KEY_RIGHTALT, true, 165, "RAlt"},
      {KEY_LEFTMETA, true, 91, "Windows"},   {KEY_RIGHTMETA, true, 92, "RWindows"},
      {KEY_COMPOSE, true, 93, "Application"}, {KEY_SYSRQ, true, 44, "Print Screen"},
      {KEY_PAUSE, true, 19, "Pause"},        {KEY_SCROLLLOCK, true, 145, "Scroll Lock"},
      // Media and browser keys are named for what they are, not for the letter keys whose scan
      // codes they share.
      {KEY_MUTE, true, 173, "Volume Mute"},  {KEY_PLAYPAUSE, true, 179, "Play/Pause Media"},
      {KEY_NEXTSONG, true, 176, "Next Track"}, {KEY_BACK, true, 166, "Browser Back"},
      {KEY_HOMEPAGE, true, 172, "Browser Home"}, {KEY_CALC, true, 183, "Start Application 2"},
      // Keys Windows has no code for.
      {KEY_POWER, true, 0, ""},              {KEY_RESERVED, true, 0, ""},
      {KEY_MAX + 1, true, 0, ""},            {-1, true, 0, ""},
  };
  // An unmapped key (vk 0) is compared as 0 and an empty name without using RecordedKeyOf's
  // result. With Num Lock off, KP5 gives 12 yet is still named "Num 5".
  for (const auto& c : cases) {
    const int vk = LinuxKeyToVirtualKey(c.linux_key, c.num_lock);
    const RecordedKey key = RecordedKeyOf(vk);
    EXPECT_EQ(vk == 0 ? 0 : key.code, c.code) << c.linux_key << " num lock " << c.num_lock;
    EXPECT_EQ(vk == 0 ? "" : key.name, c.name) << c.linux_key << " num lock " << c.num_lock;
  }
}

// A key that maps but has no name would be silently dropped by every capture.
TEST(LiveKeys, EveryKeyOfA105KeyKeyboardAndEveryMappedKeyRecords) {
  // The contiguous Linux range KEY_ESC..KEY_KPDOT (83 keys) plus 22 listed keys make the 105. The
  // ASSERT catches a list that has drifted.
  std::vector<int> keyboard;
  for (int k = KEY_ESC; k <= KEY_KPDOT; ++k) keyboard.push_back(k);
  for (int k : {KEY_102ND, KEY_F11, KEY_F12, KEY_KPENTER, KEY_RIGHTCTRL, KEY_KPSLASH, KEY_SYSRQ,
                KEY_RIGHTALT, KEY_HOME, KEY_UP, KEY_PAGEUP, KEY_LEFT, KEY_RIGHT, KEY_END,
                KEY_DOWN, KEY_PAGEDOWN, KEY_INSERT, KEY_DELETE, KEY_PAUSE, KEY_LEFTMETA,
                KEY_RIGHTMETA, KEY_COMPOSE}) {
    keyboard.push_back(k);
  }
  ASSERT_EQ(keyboard.size(), 105u);
  // Each key must map in both Num Lock states, because a zero code would drop the key from a
  // capture.
  for (int k : keyboard) {
    for (bool num_lock : {true, false}) {
      EXPECT_NE(LinuxKeyToVirtualKey(k, num_lock), 0) << k;
    }
  }
  // Counts each mapped key once, on its Num Lock-on pass, to match MappedLinuxKeyCount.
  int mapped = 0;
  // Walks every Linux key code up to KEY_MAX, not only the keyboard list, so a mapped key with no
  // name is caught too.
  for (int k = 0; k <= KEY_MAX; ++k) {
    for (bool num_lock : {true, false}) {
      const int vk = LinuxKeyToVirtualKey(k, num_lock);
      if (vk == 0) continue;
      if (num_lock) ++mapped;
      const RecordedKey key = RecordedKeyOf(vk);
      EXPECT_FALSE(key.name.empty()) << k;
      // A recorded code records as itself again (the editor's key field and a macro file
      // carry it back in).
      EXPECT_EQ(RecordedKeyOf(key.code).code, key.code) << k;
      EXPECT_EQ(RecordedKeyOf(key.code).name, key.name) << k;
    }
  }
  EXPECT_EQ(mapped, MappedLinuxKeyCount());
}

// Side-less Shift, Ctrl and Alt (16, 17, 18) record as their left-hand codes 160, 162 and 164 with
// the left names. An unknown code such as 255 keeps its own value with an empty name.
TEST(LiveKeys, SidelessModifierCodesRecordAsTheirLeftKeys) {
  struct Case {
    int vk, code;
    const char* name;
  } cases[] = {{16, 160, "Shift"}, {17, 162, "Ctrl"}, {18, 164, "Alt"}, {255, 255, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(RecordedKeyOf(c.vk).code, c.code) << c.vk;
    EXPECT_EQ(RecordedKeyOf(c.vk).name, c.name) << c.vk;
  }
}

// Only keypad digits and the decimal key change meaning with Num Lock. Keypad operators, keypad
// Enter, the Num Lock key itself, navigation keys, the main-row 7 and code 0 do not.
TEST(LiveKeys, OnlyTheKeypadDigitsAndDecimalDependOnNumLock) {
  for (int k : {KEY_KP0, KEY_KP1, KEY_KP5, KEY_KP9, KEY_KPDOT}) EXPECT_TRUE(DependsOnNumLock(k));
  for (int k : {KEY_KPPLUS, KEY_KPENTER, KEY_KPSLASH, KEY_NUMLOCK, KEY_HOME, KEY_7, 0}) {
    EXPECT_FALSE(DependsOnNumLock(k)) << k;
  }
}

}  // namespace
}  // namespace zq
