/*
 * Translates between stored button assignments and the four-byte function codes the mouse keeps
 * for each button slot, in both directions. EncodeFunction builds a code from an assignment,
 * checking the fixed table first and then applying per-type rules. DecodeFunction reads a slot's
 * code back into an assignment for a profile, or gives nothing when the code is empty,
 * unprogrammed or not recognised. Key codes are the user-facing positions and slots follow the
 * mouse's own order, and the two differ for forward and backward. Macro codes name a macro by its
 * index in the macros list passed in, so encoding and decoding must be given the list in the same
 * order.
 */
#include "buttons/FunctionCatalogue.h"

#include "buttons/KeyTables.h"
#include "platform/Text.h"

namespace zq {
namespace {

constexpr int T(FunctionType t) { return static_cast<int>(t); }

// Indexed by key_code - 1, so entries must stay in key_code order. The last member is the code a
// Disabled assignment on that position encodes to; for example, position 7 disabled sends 00 38 01
// 00.
const PositionInfo kPositions[kPositionCount] = {
    {1, 0, true, T(FunctionType::LeftClick), {0x00, 0x01, 0x00, 0x00}},
    {2, 1, true, T(FunctionType::RightClick), {0x00, 0x02, 0x00, 0x00}},
    {3, 2, true, T(FunctionType::MiddleClick), {0x00, 0x04, 0x00, 0x00}},
    // The mouse keeps the forward button after the backward button.
    {4, 4, true, T(FunctionType::Forward), {0x00, 0x10, 0x00, 0x00}},
    {5, 3, true, T(FunctionType::Backward), {0x00, 0x08, 0x00, 0x00}},
    {6, 5, false, T(FunctionType::Special2155), {0x00, 0x00, 0x00, 0x00}},
    {7, 6, true, T(FunctionType::ScrollUp), {0x00, 0x38, 0x01, 0x00}},
    {8, 7, true, T(FunctionType::ScrollDown), {0x00, 0x38, 0xFF, 0x00}},
    {9, 8, false, 0, {0x00, 0x21, 0xAA, 0x00}},
};

struct FixedFunction {
  FunctionType type;
  FunctionCode code;
  int text;
};

// These types encode to their code whatever value or key they carry. FixedOf returns the first
// match, so each type should appear only once.
const FixedFunction kFixed[] = {
    {FunctionType::LeftClick, {0x20, 0x01, 0x00, 0x00}, 121},
    {FunctionType::MiddleClick, {0x20, 0x04, 0x00, 0x00}, 123},
    {FunctionType::RightClick, {0x20, 0x02, 0x00, 0x00}, 122},
    {FunctionType::DoubleClick, {0x20, 0x01, 0x02, 0x00}, 126},
    {FunctionType::Forward, {0x20, 0x10, 0x00, 0x00}, 124},
    {FunctionType::Backward, {0x20, 0x08, 0x00, 0x00}, 125},
    {FunctionType::ScrollUp, {0x21, 0x38, 0x01, 0x00}, 127},
    {FunctionType::ScrollDown, {0x21, 0x38, 0xFF, 0x00}, 128},
    {FunctionType::Special2155, {0x21, 0x55, 0x00, 0x00}, 90},
    {FunctionType::Special21AA, {0x21, 0xAA, 0x00, 0x00}, 91},
    {FunctionType::Special2161, {0x21, 0x61, 0x00, 0x00}, 156},
    {FunctionType::Special2162, {0x21, 0x62, 0x00, 0x00}, 0},  // has no text of its own
    {FunctionType::DpiPlus, {0xF0, 0x01, 0x01, 0x00}, 150},
    {FunctionType::DpiMinus, {0xF0, 0x01, 0x02, 0x00}, 151},
    {FunctionType::DpiLoop, {0xF0, 0x01, 0x03, 0x00}, 152},
    {FunctionType::SpecialF00201, {0xF0, 0x02, 0x01, 0x00}, 153},
    {FunctionType::SpecialF00202, {0xF0, 0x02, 0x02, 0x00}, 154},
    {FunctionType::SpecialF00203, {0xF0, 0x02, 0x03, 0x00}, 155},
};

// Linear search. It returns nullptr for any type not in kFixed, which sends EncodeFunction on to
// its switch and makes FunctionTextNumber give 0.
const FixedFunction* FixedOf(int type) {
  for (const auto& f : kFixed)
    if (T(f.type) == type) return &f;
  return nullptr;
}

struct Multimedia {
  int usage;
  int text;
};
// Indexed by multimedia value - 1. The usage goes out little-endian as bytes 1 and 2 of a 30-class
// code, and DecodeConsumer must map it back to the same value.
const Multimedia kMultimedia[8] = {
    {0x0183, 178}, {0x00CD, 179}, {0x00B7, 182}, {0x00B6, 180},
    {0x00B5, 181}, {0x00E9, 175}, {0x00EA, 176}, {0x00E2, 177},
};

struct ShortcutEntry {
  FunctionCode code;
  int text;
};
// Indexed by shortcut value - 1. The 10-class entries must agree with kShortcutPairs in
// DecodeFunction and the 30-class ones with DecodeConsumer, or a shortcut would read back as a
// different value.
const ShortcutEntry kShortcuts[13] = {
    {{0x30, 0x6F, 0x00, 0x00}, 185},  // display brightness up
    {{0x30, 0x70, 0x00, 0x00}, 186},  // display brightness down
    {{0x30, 0x92, 0x01, 0x00}, 187},  // calculator
    {{0x10, 0x08, 0x08, 0x00}, 189},  // Win + E
    {{0x10, 0x08, 0x07, 0x00}, 188},  // Win + D
    {{0x30, 0x23, 0x02, 0x00}, 190},  // browser home
    {{0x30, 0x8A, 0x01, 0x00}, 191},  // e-mail
    {{0x10, 0x00, 0x3E, 0x00}, 192},  // F5
    {{0x10, 0x04, 0x2B, 0x00}, 193},  // Alt + Tab
    {{0x10, 0x08, 0x46, 0x00}, 194},  // Win + Print Screen
    {{0x10, 0x01, 0x06, 0x00}, 31},   // Ctrl + C
    {{0x10, 0x01, 0x19, 0x00}, 32},   // Ctrl + V
    {{0x10, 0x01, 0x1B, 0x00}, 36},   // Ctrl + X
};

// Keeps the low eight bits, so 0x0183 gives 0x83 and -1 gives 0xFF.
uint8_t Low(int v) { return static_cast<uint8_t>(v & 0xFF); }

// Builds an assignment on function layer 0 whose description is the text number passed through
// FormatInt.
ButtonAssignment Fixed(int profile, int key_code, FunctionType type, int value, int text) {
  ButtonAssignment a;
  a.profile = profile;
  a.fn_layer = 0;
  a.key_code = key_code;
  a.macro_type = T(type);
  a.macro_value = value;
  a.macro_desc = FormatInt(text);
  return a;
}

// DoubleClick is tested before the single-button switch because 20 01 02 would otherwise read as
// LeftClick. A code whose bytes match no listed case gives nullopt.
std::optional<FunctionType> DecodeFixed(const FunctionCode& c) {
  switch (c[0]) {
    case 0x20:
      if (c[1] == 0x01 && c[2] == 0x02) return FunctionType::DoubleClick;
      switch (c[1]) {
        case 0x01: return FunctionType::LeftClick;
        case 0x02: return FunctionType::RightClick;
        case 0x04: return FunctionType::MiddleClick;
        case 0x08: return FunctionType::Backward;
        case 0x10: return FunctionType::Forward;
      }
      return std::nullopt;
    case 0x21:
      if (c[1] == 0x38 && c[2] == 0x01) return FunctionType::ScrollUp;
      if (c[1] == 0x38 && c[2] == 0xFF) return FunctionType::ScrollDown;
      if (c[1] == 0x55) return FunctionType::Special2155;
      if (c[1] == 0xAA) return FunctionType::Special21AA;
      if (c[1] == 0x61) return FunctionType::Special2161;
      return std::nullopt;
    case 0xF0:
      if (c[1] == 0x01 && c[2] == 0x01) return FunctionType::DpiPlus;
      if (c[1] == 0x01 && c[2] == 0x02) return FunctionType::DpiMinus;
      if (c[1] == 0x01 && c[2] == 0x03) return FunctionType::DpiLoop;
      if (c[1] == 0x02 && c[2] == 0x01) return FunctionType::SpecialF00201;
      if (c[1] == 0x02 && c[2] == 0x02) return FunctionType::SpecialF00202;
      if (c[1] == 0x02 && c[2] == 0x03) return FunctionType::SpecialF00203;
      return std::nullopt;
  }
  return std::nullopt;
}

// The multimedia or shortcut value of a consumer-class code, 0 for none.
struct ConsumerValue {
  FunctionType type;
  int value;
};
// For usages whose high byte is zero, only byte 1 is checked. For 0x0183, 0x0192, 0x0223 and
// 0x018A, byte 2 must match as well.
std::optional<ConsumerValue> DecodeConsumer(const FunctionCode& c) {
  switch (c[1]) {
    case 0xB5: return ConsumerValue{FunctionType::Multimedia, 5};
    case 0xB6: return ConsumerValue{FunctionType::Multimedia, 4};
    case 0xB7: return ConsumerValue{FunctionType::Multimedia, 3};
    case 0xCD: return ConsumerValue{FunctionType::Multimedia, 2};
    case 0xE2: return ConsumerValue{FunctionType::Multimedia, 8};
    case 0xE9: return ConsumerValue{FunctionType::Multimedia, 6};
    case 0xEA: return ConsumerValue{FunctionType::Multimedia, 7};
    case 0x83:
      if (c[2] == 0x01) return ConsumerValue{FunctionType::Multimedia, 1};
      return std::nullopt;
    case 0x6F: return ConsumerValue{FunctionType::Shortcut, 1};
    case 0x70: return ConsumerValue{FunctionType::Shortcut, 2};
    case 0x92:
      if (c[2] == 0x01) return ConsumerValue{FunctionType::Shortcut, 3};
      return std::nullopt;
    case 0x23:
      if (c[2] == 0x02) return ConsumerValue{FunctionType::Shortcut, 6};
      return std::nullopt;
    case 0x8A:
      if (c[2] == 0x01) return ConsumerValue{FunctionType::Shortcut, 7};
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// Returns nullptr for key codes outside 1..kPositionCount, 0 included.
const PositionInfo* PositionOf(int key_code) {
  if (key_code < 1 || key_code > kPositionCount) return nullptr;
  return &kPositions[key_code - 1];
}

// Returns -1 for a key code with no position.
int SlotOfPosition(int key_code) {
  const PositionInfo* p = PositionOf(key_code);
  return p ? p->slot : -1;
}

// Reverse lookup by scan: slot 3 gives key code 5 and slot 4 gives 4. It returns 0 when no
// position uses the slot, and DecodeFunction then yields nothing.
int PositionOfSlot(int slot) {
  for (const auto& p : kPositions)
    if (p.slot == slot) return p.key_code;
  return 0;
}

// The factory code for each slot, in slot order. Slot 3 holds 20 08 (Backward) before slot 4's 20
// 10 (Forward).
const std::array<FunctionCode, kWrittenSlots>& DefaultFunctionCodes() {
  static const std::array<FunctionCode, kWrittenSlots> kDefaults = {{
      {0x20, 0x01, 0x00, 0x00},
      {0x20, 0x02, 0x00, 0x00},
      {0x20, 0x04, 0x00, 0x00},
      {0x20, 0x08, 0x00, 0x00},
      {0x20, 0x10, 0x00, 0x00},
      {0x21, 0x55, 0x00, 0x00},
      {0x21, 0x38, 0x01, 0x00},
      {0x21, 0x38, 0xFF, 0x00},
  }};
  return kDefaults;
}

// Disabled gets text number 162 here because it is not in kFixed. Types with no text number give
// 0.
int FunctionTextNumber(int type) {
  if (type == T(FunctionType::Disabled)) return 162;
  const FixedFunction* f = FixedOf(type);
  return f ? f->text : 0;
}

// A value of 1..8 picks kMultimedia[value - 1]; any other value gives usage 0.
int MultimediaUsage(int value) {
  return value >= 1 && value <= 8 ? kMultimedia[value - 1].usage : 0;
}

int MultimediaTextNumber(int value) {
  return value >= 1 && value <= 8 ? kMultimedia[value - 1].text : 0;
}

// Out-of-range values give an all-zero code.
FunctionCode ShortcutCode(int value) {
  return value >= 1 && value <= 13 ? kShortcuts[value - 1].code : FunctionCode{};
}

int ShortcutTextNumber(int value) {
  return value >= 1 && value <= 13 ? kShortcuts[value - 1].text : 0;
}

// Fixed types return at once. The others start from zero, so unused bytes stay 0 and an unknown
// type encodes as 00 00 00 00.
FunctionCode EncodeFunction(const ButtonAssignment& a, const std::vector<Macro>& macros,
                            const MacroPlacement* placement) {
  FunctionCode code{};
  const int type = a.macro_type;
  if (const FixedFunction* f = FixedOf(type)) return f->code;
  switch (static_cast<FunctionType>(type)) {
    case FunctionType::KeyCombination: {
      code[0] = 0x10;
      // Example: value 225 (left Shift) with value2 0 gives 10 02 00 00.
      if (a.macro_value2 == 0 && a.macro_value >= 224 && a.macro_value <= 231) {
        // A modifier key alone goes out as a modifier bit, not as a key.
        code[1] = Low(ModifierUsageToBit(a.macro_value));
      } else {
        // Byte 1 carries the modifier bits and byte 2 the key usage, so Ctrl (1) with usage 6
        // gives 10 01 06 00.
        code[1] = Low(a.macro_value2);
        code[2] = Low(ModifierUsageToBit(a.macro_value));
      }
      return code;
    }
    case FunctionType::MacroFunction: {
      code[0] = 0x70;
      // The macro's position in `macros` is the index sent in byte 1, so the list must be in the
      // order the macro memory was laid out.
      for (size_t i = 0; i < macros.size(); ++i) {
        if (macros[i].macro_id != a.macro_value) continue;
        // Without a placement, only the first kMaxMacros macros count as held. A macro the mouse
        // does not hold encodes as all zeros, which DecodeFunction reads as no assignment.
        const bool held = placement ? placement->Holds(i) : i < static_cast<size_t>(kMaxMacros);
        if (!held) return FunctionCode{};
        const Macro& m = macros[i];
        code[1] = Low(static_cast<int>(i));
        // Byte 2 is the play count, 1 by default, and byte 3 selects a loop mode. For example,
        // index 2 played 5 times gives 70 02 05 00; Low keeps only the low byte of larger counts.
        code[2] = 0x01;
        if (m.play_type == static_cast<int>(PlayType::LoopFirst)) {
          code[3] = 0x02;
        } else if (m.play_type == static_cast<int>(PlayType::LoopSecond)) {
          code[3] = 0x03;
        } else if (m.play_type == static_cast<int>(PlayType::PlayCount) && m.play_times > 1) {
          code[2] = Low(m.play_times);
        }
        return code;
      }
      return code;  // the macro is gone: 70 00 00 00
    }
    case FunctionType::Disabled: {
      const PositionInfo* p = PositionOf(a.key_code);
      return p ? p->disabled : FunctionCode{};
    }
    case FunctionType::Multimedia: {
      // The consumer class byte goes out even for a value without a usage,
      // so the mouse sees an empty consumer key rather than a disabled
      // button.
      const int usage = MultimediaUsage(a.macro_value);
      code[0] = 0x30;
      code[1] = Low(usage);
      code[2] = Low(usage >> 8);
      return code;
    }
    case FunctionType::Shortcut:
      return ShortcutCode(a.macro_value);
    case FunctionType::EmojiFunction:
      code[0] = 0x50;
      code[1] = Low(a.macro_value);
      return code;
    default:
      return code;
  }
}

std::optional<ButtonAssignment> DecodeFunction(int profile, int slot, const FunctionCode& c,
                                               const std::vector<Macro>& macros) {
  // The slot is turned into a key code first, and slots with no position yield nothing.
  const int key_code = PositionOfSlot(slot);
  if (key_code == 0) return std::nullopt;
  if (c[0] == 0xFF && c[1] == 0xFF) return std::nullopt;  // nothing programmed
  // An all-zero code, which EncodeFunction emits for unknown types and unheld macros, reads as no
  // assignment.
  if (c == FunctionCode{}) return std::nullopt;
  switch (c[0]) {
    case 0x00:
      // Every 00-class code reads as Disabled, whatever its other bytes hold.
      return Fixed(profile, key_code, FunctionType::Disabled, 1, 162);
    case 0x10: {
      struct Pair {
        uint8_t b1, b2;
        int value;
      };
      static const Pair kShortcutPairs[] = {
          {0x08, 0x08, 4}, {0x08, 0x07, 5},  {0x08, 0x46, 10}, {0x00, 0x3E, 8},
          {0x04, 0x2B, 9}, {0x01, 0x06, 11}, {0x01, 0x19, 12}, {0x01, 0x1B, 13},
      };
      // Known shortcut combinations are matched before the generic case, so Ctrl+C stored as a
      // KeyCombination reads back as Shortcut 11.
      for (const Pair& p : kShortcutPairs)
        if (c[1] == p.b1 && c[2] == p.b2)
          return Fixed(profile, key_code, FunctionType::Shortcut, p.value,
                       ShortcutTextNumber(p.value));
      ButtonAssignment a;
      a.profile = profile;
      a.key_code = key_code;
      a.macro_type = T(FunctionType::KeyCombination);
      a.macro_value = c[2];
      a.macro_value2 = c[1];
      // Example: 10 03 04 gives "Shift+ Ctrl + A".
      a.macro_desc = KeyCombinationText(c[1], UsageToKeyName(c[2]));
      return a;
    }
    case 0x20:
    case 0x21:
    case 0xF0: {
      const auto type = DecodeFixed(c);
      if (!type) return std::nullopt;
      // Fixed types are stored with value 1 and their table text number.
      return Fixed(profile, key_code, *type, 1, FunctionTextNumber(T(*type)));
    }
    case 0x30: {
      const auto v = DecodeConsumer(c);
      if (!v) return std::nullopt;
      const int text = v->type == FunctionType::Multimedia ? MultimediaTextNumber(v->value)
                                                            : ShortcutTextNumber(v->value);
      return Fixed(profile, key_code, v->type, v->value, text);
    }
    case 0x70: {
      // Byte 1 indexes `macros`, and an index past the end gives nothing. The play-count and loop
      // bytes are not read back.
      if (c[1] >= macros.size()) return std::nullopt;
      const Macro& m = macros[c[1]];
      ButtonAssignment a;
      a.profile = profile;
      a.key_code = key_code;
      a.macro_type = T(FunctionType::MacroFunction);
      a.macro_value = m.macro_id;
      a.macro_desc = m.name;
      return a;
    }
    case 0x50: {
      ButtonAssignment a;
      a.profile = profile;
      a.key_code = key_code;
      a.macro_type = T(FunctionType::EmojiFunction);
      a.macro_value = c[1];
      a.macro_desc = "\u8868\u60C5\u7B26\u53F7";  // 表情符号
      return a;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace zq
