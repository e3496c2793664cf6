/*
 * Translates between the words a script uses for a button function and the ButtonAssignment the
 * store keeps. ParseButtonFunction tries, in order, the operand-free names, then "key" (handed to
 * ParseKey, which splits the modifiers from the key), then "macro" (looked up by name in the given
 * list), then the numbered kinds media, shortcut and emoji. Each failure returns ok false with a
 * message. DescribeFunction goes the other way, and ButtonFunctionHelp lists the same tables, so a
 * name added to kNamedFunctions is parsed, described and listed alike.
 */
#include "shell/cli/ButtonFunctions.h"

#include <string_view>

#include "buttons/Emoji.h"
#include "buttons/FunctionCatalogue.h"
#include "buttons/KeyTables.h"
#include "platform/Text.h"
#include "shell/cli/CommandLine.h"

namespace zq::cli {
namespace {

// One operand-free script word and the function type it stores. DescribeFunction matches on the
// type alone, so the first entry with a given type names it.
struct NamedFunction {
  const char* name;
  FunctionType type;
};

// Names of the functions that take no operand, in the order the help lists them.
constexpr NamedFunction kNamedFunctions[] = {
    {"left", FunctionType::LeftClick},
    {"right", FunctionType::RightClick},
    {"middle", FunctionType::MiddleClick},
    {"double-click", FunctionType::DoubleClick},
    {"forward", FunctionType::Forward},
    {"backward", FunctionType::Backward},
    {"scroll-up", FunctionType::ScrollUp},
    {"scroll-down", FunctionType::ScrollDown},
    {"dpi-plus", FunctionType::DpiPlus},
    {"dpi-minus", FunctionType::DpiMinus},
    {"dpi-loop", FunctionType::DpiLoop},
    {"rate-plus", FunctionType::SpecialF00201},
    {"rate-minus", FunctionType::SpecialF00202},
    {"rate-loop", FunctionType::SpecialF00203},
    {"special-1", FunctionType::Special2155},
    {"special-2", FunctionType::Special21AA},
    {"special-3", FunctionType::Special2161},
    {"special-4", FunctionType::Special2162},
    {"disabled", FunctionType::Disabled},
};

// The page numbers its positions 1..7; the store knows them by key code, which skips the two
// positions the page does not show.
constexpr ButtonPosition kPositions[] = {
    {1, 1, "left button"}, {2, 2, "right button"}, {3, 3, "middle button"}, {4, 4, "forward"},
    {5, 5, "backward"},    {6, 7, "scroll up"},    {7, 8, "scroll down"},
};

// A modifier word and its bit. Several words share a bit: ctrl and control, win and super.
struct Modifier {
  const char* name;
  int bit;
};
constexpr Modifier kModifiers[] = {
    {"ctrl", kModCtrl}, {"control", kModCtrl}, {"shift", kModShift},
    {"alt", kModAlt},   {"win", kModWin},      {"super", kModWin},
};
// kModifierOrder and kModifierWords are parallel: the bit at index i is written as word i, in the
// order ctrl, shift, alt, win.
constexpr int kModifierOrder[] = {kModCtrl, kModShift, kModAlt, kModWin};
constexpr const char* kModifierWords[] = {"ctrl", "shift", "alt", "win"};

constexpr int kMultimediaCount = 8;
constexpr int kShortcutCount = 13;
// The text the mouse's own emoji code is stored with.
constexpr const char* kEmojiDescription = "\u8868\u60C5\u7B26\u53F7";

// The function type as the int the assignment stores.
int T(FunctionType type) { return static_cast<int>(type); }

// The usage of a key name, compared without case; 0 when no key has that name.
int UsageOfKeyName(std::string_view name) {
  // Scans every usage from 1 to 255 and returns the first whose name matches, so a name shared by
  // two usages resolves to the lower one.
  const std::string wanted = ToLowerAscii(name);
  for (int usage = 1; usage < 256; ++usage) {
    const std::string key = UsageToKeyName(usage);
    if (!key.empty() && ToLowerAscii(key) == wanted) return usage;
  }
  return 0;
}

// A failed parse: ok stays false and the assignment keeps its defaults.
ParsedFunction Fail(std::string error) {
  ParsedFunction f;
  f.error = std::move(error);
  return f;
}

// Splits on '+': each part before the last must be a modifier word, and the last part is the key.
// "ctrl+shift+c" gives the ctrl and shift bits and the key "c". "ctrl+" leaves an empty key and
// fails, and "foo+c" fails at "foo".
ParsedFunction ParseKey(std::string_view combination, ButtonAssignment a) {
  int bits = 0;
  std::string key;
  size_t start = 0;
  // The <= lets the empty part after a final '+' be examined as the key rather than skipped.
  while (start <= combination.size()) {
    size_t plus = combination.find('+', start);
    // A trailing "+" is the plus key itself ("ctrl++").
    if (plus == start && plus + 1 == combination.size()) plus = std::string_view::npos;
    const std::string_view part =
        combination.substr(start, plus == std::string_view::npos ? std::string_view::npos
                                                                 : plus - start);
    bool modifier = false;
    if (plus != std::string_view::npos) {
      for (const Modifier& m : kModifiers) {
        if (ToLowerAscii(part) == m.name) {
          bits |= m.bit;
          modifier = true;
        }
      }
      if (!modifier) {
        return Fail(std::string("'").append(part).append("' is not a modifier (ctrl, shift, alt, win)"));
      }
      start = plus + 1;
      continue;
    }
    key = std::string(part);
    break;
  }
  int usage = 0;
  // Key names are checked before modifier words, so a bare modifier word becomes a modifier key
  // only when no key has that name.
  if (key.empty() || (usage = UsageOfKeyName(key)) == 0) {
    // A modifier alone is a key of its own (the left-hand one).
    for (const Modifier& m : kModifiers) {
      // ctrl gives 224, shift 225, alt 226 and win 227; a bare "super" gives 227, the same as
      // "win".
      if (ToLowerAscii(key) == m.name) usage = 224 + (m.bit == kModCtrl ? 0 : m.bit == kModShift ? 1 : m.bit == kModAlt ? 2 : 3);
    }
    if (usage == 0) return Fail("no key is named '" + key + "'");
  }
  a.macro_type = T(FunctionType::KeyCombination);
  a.macro_value = usage;
  // macro_value holds the usage and macro_value2 the modifier bits; DescribeFunction reads them
  // back in this shape.
  a.macro_value2 = bits;
  a.macro_desc = KeyCombinationText(bits, UsageToKeyName(usage));
  ParsedFunction f;
  f.ok = true;
  f.assignment = a;
  return f;
}

}  // namespace

std::span<const ButtonPosition> ButtonPositions() { return kPositions; }

const ButtonPosition* FindButtonPosition(int number) {
  for (const ButtonPosition& p : kPositions) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

// The function word is compared without case, but a macro name in words[1] must match exactly.
ParsedFunction ParseButtonFunction(const std::vector<std::string>& words, int profile,
                                   int key_code, const std::vector<Macro>& macros) {
  if (words.empty()) return Fail("button set needs a function");
  ButtonAssignment a;
  a.profile = profile;
  a.key_code = key_code;
  const std::string name = ToLowerAscii(words[0]);
  const size_t operands = words.size() - 1;
  for (const NamedFunction& f : kNamedFunctions) {
    if (name != f.name) continue;
    if (operands != 0) return Fail("'" + name + "' takes no operand");
    a.macro_type = T(f.type);
    // Every operand-free function stores value 1. macro_desc carries a text number as a decimal
    // string, and Disabled gets a fixed one instead of the catalogue's.
    a.macro_value = 1;
    a.macro_desc = FormatInt(f.type == FunctionType::Disabled ? 162 : FunctionTextNumber(T(f.type)));
    ParsedFunction out;
    out.ok = true;
    out.assignment = a;
    return out;
  }
  if (name == "key") {
    if (operands != 1) return Fail("'key' takes one key combination, such as ctrl+shift+c");
    return ParseKey(words[1], a);
  }
  if (name == "macro") {
    if (operands != 1) return Fail("'macro' takes the name of one macro");
    const Macro* found = nullptr;
    for (const Macro& m : macros) {
      if (m.name != words[1]) continue;
      // Two macros with the same name are refused rather than one being chosen.
      if (found != nullptr) return Fail("several macros are named '" + words[1] + "'");
      found = &m;
    }
    if (found == nullptr) return Fail("no macro is named '" + words[1] + "'");
    a.macro_type = T(FunctionType::MacroFunction);
    a.macro_value = found->macro_id;
    a.macro_desc = found->name;
    ParsedFunction out;
    out.ok = true;
    out.assignment = a;
    return out;
  }
  struct Numbered {
    const char* name;
    FunctionType type;
    int count;
  };
  const Numbered numbered[] = {{"media", FunctionType::Multimedia, kMultimediaCount},
                               {"shortcut", FunctionType::Shortcut, kShortcutCount},
                               {"emoji", FunctionType::EmojiFunction, kEmojiCount}};
  for (const Numbered& n : numbered) {
    if (name != n.name) continue;
    int value = 0;
    // ParseWholeNumber accepts only digits, so "-1" and "+3" fail here just like an out-of-range
    // number; "emoji 0" fails as well.
    if (operands != 1 || !ParseWholeNumber(words[1], value) || value < 1 || value > n.count) {
      return Fail("'" + name + "' takes a number from 1 to " + FormatInt(n.count));
    }
    a.macro_type = T(n.type);
    a.macro_value = value;
    switch (n.type) {
      case FunctionType::Multimedia: a.macro_desc = FormatInt(MultimediaTextNumber(value)); break;
      case FunctionType::Shortcut: a.macro_desc = FormatInt(ShortcutTextNumber(value)); break;
      // Every emoji number shares one fixed description, so only macro_value tells them apart.
      default: a.macro_desc = kEmojiDescription; break;
    }
    ParsedFunction out;
    out.ok = true;
    out.assignment = a;
    return out;
  }
  // The error repeats the word as it was typed, before it was lowered.
  return Fail("unknown button function '" + words[0] + "'");
}

// A type found in kNamedFunctions is answered by its name alone, whatever the value fields hold;
// the other types are built from the value fields.
std::string DescribeFunction(const ButtonAssignment& a) {
  for (const NamedFunction& f : kNamedFunctions) {
    if (a.macro_type == T(f.type)) return f.name;
  }
  switch (static_cast<FunctionType>(a.macro_type)) {
    case FunctionType::KeyCombination: {
      std::string text;
      for (size_t i = 0; i < std::size(kModifierOrder); ++i) {
        // When macro_value2 has the ctrl and shift bits and the usage is named "C", this yields
        // "key ctrl+shift+c". A usage with no name becomes "usage-N".
        if (a.macro_value2 & kModifierOrder[i]) text += std::string(kModifierWords[i]) + "+";
      }
      const std::string key = UsageToKeyName(a.macro_value);
      text += key.empty() ? "usage-" + FormatInt(a.macro_value) : ToLowerAscii(key);
      return "key " + text;
    }
    // Uses the stored description, which ParseButtonFunction sets to the macro's name, not a
    // lookup by macro_id.
    case FunctionType::MacroFunction: return "macro " + a.macro_desc;
    case FunctionType::Multimedia: return "media " + FormatInt(a.macro_value);
    case FunctionType::Shortcut: return "shortcut " + FormatInt(a.macro_value);
    case FunctionType::EmojiFunction: return "emoji " + FormatInt(a.macro_value);
    default: return "unknown " + FormatInt(a.macro_type);
  }
}

// Only macro_type is filled in, which is all a named function needs. An unknown position, or a
// default type of 0, gives "none".
std::string DescribeDefaultFunction(int key_code) {
  const PositionInfo* p = PositionOf(key_code);
  if (p == nullptr || p->default_type == 0) return "none";
  ButtonAssignment a;
  a.macro_type = p->default_type;
  return DescribeFunction(a);
}

std::string ButtonFunctionHelp() {
  std::string text = "Button positions:";
  for (const ButtonPosition& p : kPositions) {
    text.append(" ").append(FormatInt(p.number)).append(" ").append(p.name).append(",");
  }
  // Replaces the comma after the last position with the line end; kPositions holds seven entries,
  // so there is always a comma to replace.
  text.back() = '\n';
  text += "Button functions:\n ";
  // Function names are wrapped so that no line passes 90 columns; column starts at 1 to count the
  // single space that opens each line.
  size_t column = 1;
  for (const NamedFunction& f : kNamedFunctions) {
    const std::string word = std::string(" ") + f.name;
    if (column + word.size() > 90) {
      text += "\n ";
      column = 1;
    }
    text += word;
    column += word.size();
  }
  text +=
      "\n  key COMBINATION             a key with modifiers: ctrl+shift+c, alt+f4, win+e\n"
      "  macro NAME                  play the macro of that name\n"
      "  media N                     multimedia key 1..8\n"
      "  shortcut N                  shortcut 1..13\n"
      "  emoji N                     emoji 1.." + FormatInt(kEmojiCount) + "\n";
  return text;
}

}  // namespace zq::cli
