/*
 * Holds one validation rule per configuration key and checks text typed for a key against it.
 * CheckConfigValue looks up the key's rule, refuses read-only keys, parses the text strictly,
 * tests the number against the rule's kind, rounds DPI values and returns the text to store. When
 * a value is refused, the message names the allowed values through DescribeAllowedValues.
 * ClampDpiValue and ClampDebounce force a number into range without refusing it.
 */
#include "store/ConfigValues.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace zq {
namespace {

// The kChoice rules hold spans into these arrays, so the arrays must have static storage.
constexpr std::array<int, 7> kSleepMinutes = {1, 3, 5, 10, 20, 30, 60};
constexpr std::array<int, 2> kLiftOff = {1, 2};
constexpr std::array<int, 2> kGameMode = {1, 2};
// The three sensor options the page offers and the settings block carries.
constexpr int kSensorBits = 0x04 | 0x08 | 0x10;
constexpr int kColourMax = 0xFFFFFF;

using K = ConfigValueKind;

// FindConfigValueRule scans this table in order and returns the first rule whose key matches, so a
// duplicated key would shadow its later entry.
constexpr ConfigValueRule kRules[] = {
    {"version", K::kReadOnly, 0, 0, {}, "mark of the row set"},
    {"light_mode", K::kRange, 0, 6, {}, "lighting mode"},
    {"sleep_light", K::kChoice, 0, 0, kSleepMinutes, "sleep time in minutes"},
    {"report_rate", K::kRange, 1, 4, {}, "report rate: 1 125 Hz, 2 250 Hz, 3 500 Hz, 4 1000 Hz"},
    {"button_respondtime", K::kRange, kDebounceMin, kDebounceMax, {}, "button debounce in ms"},
    {"sensor_flag", K::kBits, 0, kSensorBits, {}, "sensor options, bits 4, 8 and 16"},
    {"liftoff_height", K::kChoice, 0, 0, kLiftOff, "lift-off distance: 1 1.0 mm, 2 2.0 mm"},
    {"scroll_flag", K::kRange, 0, 1, {}, "scroll direction: 0 standard, 1 reversed"},
    {"e-sports_flag", K::kChoice, 0, 0, kGameMode, "game mode: 2 on, 1 off"},
    {"leftbtn_lock", K::kRange, 0, 1, {}, "left-button lock: 1 locked, 0 free"},
    {"dpi_flag", K::kReadOnly, 0, 0, {}, "DPI level count as the mouse reported it"},
    {"dpi_index", K::kRange, 0, 5, {}, "active DPI level"},
    {"dpi_count", K::kRange, 1, 6, {}, "DPI level count"},
    {"dpi_group0_value", K::kDpi, kDpiMin, kDpiMax, {}, "DPI of level 0"},
    {"dpi_group1_value", K::kDpi, kDpiMin, kDpiMax, {}, "DPI of level 1"},
    {"dpi_group2_value", K::kDpi, kDpiMin, kDpiMax, {}, "DPI of level 2"},
    {"dpi_group3_value", K::kDpi, kDpiMin, kDpiMax, {}, "DPI of level 3"},
    {"dpi_group4_value", K::kDpi, kDpiMin, kDpiMax, {}, "DPI of level 4"},
    {"dpi_group5_value", K::kDpi, kDpiMin, kDpiMax, {}, "DPI of level 5"},
    {"dpi_group0_rgb", K::kRange, 0, kColourMax, {}, "colour of level 0, 0x00BBGGRR"},
    {"dpi_group1_rgb", K::kRange, 0, kColourMax, {}, "colour of level 1, 0x00BBGGRR"},
    {"dpi_group2_rgb", K::kRange, 0, kColourMax, {}, "colour of level 2, 0x00BBGGRR"},
    {"dpi_group3_rgb", K::kRange, 0, kColourMax, {}, "colour of level 3, 0x00BBGGRR"},
    {"dpi_group4_rgb", K::kRange, 0, kColourMax, {}, "colour of level 4, 0x00BBGGRR"},
    {"dpi_group5_rgb", K::kRange, 0, kColourMax, {}, "colour of level 5, 0x00BBGGRR"},
};

// Strict: an optional sign and at least one digit, nothing else, within int.
bool ParseStrictInt(std::string_view text, int& value) {
  // std::from_chars accepts a leading '-' but not a '+', so a '+' is stripped here; a lone "+"
  // becomes empty and is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // A value beyond int gives result_out_of_range, and any trailing character such as "12a" or "
  // 12" leaves ptr short of end; both are refused.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

std::string Refused(const ConfigValueRule& rule, std::string_view text, const char* why) {
  // `why` carries its own colon, e.g. "report_rate: out of range: '7'; it takes 1..4 (report rate:
  // ...)".
  std::string message = std::string(rule.key) + ": " + why + " '" + std::string(text) + "'";
  message += "; it takes " + DescribeAllowedValues(rule) + " (" + rule.meaning + ")";
  return message;
}

}  // namespace

// Clamping comes first, e.g. 149 becomes 200 and stays 200, 1250 becomes 1300, and 24000 stays
// 24000 because (24000 + 50) / 100 is 240.
int ClampDpiValue(int typed) {
  const int v = std::clamp(typed, kDpiMin, kDpiMax);
  // Round half up; the clamp keeps the result within the range since both ends are hundreds.
  return (v + kDpiStep / 2) / kDpiStep * kDpiStep;
}

int ClampDebounce(int typed) { return std::clamp(typed, kDebounceMin, kDebounceMax); }

// The span views the static table directly.
std::span<const ConfigValueRule> ConfigValueRules() { return kRules; }

const ConfigValueRule* FindConfigValueRule(std::string_view key) {
  for (const ConfigValueRule& rule : kRules) {
    if (key == rule.key) return &rule;
  }
  return nullptr;
}

std::string DescribeAllowedValues(const ConfigValueRule& rule) {
  switch (rule.kind) {
    case K::kRange:
      return std::to_string(rule.min) + ".." + std::to_string(rule.max);
    case K::kDpi:
      return std::to_string(rule.min) + ".." + std::to_string(rule.max) +
             ", rounded to the nearest " + std::to_string(kDpiStep);
    case K::kChoice: {
      std::string text;
      for (size_t i = 0; i < rule.choices.size(); ++i) {
        // For {1, 2} this gives "1 or 2", and for the sleep list "1, 3, 5, 10, 20, 30 or 60";
        // empty choices give empty text.
        if (i > 0) text += i + 1 == rule.choices.size() ? " or " : ", ";
        text += std::to_string(rule.choices[i]);
      }
      return text;
    }
    case K::kBits:
      return "a sum of 4, 8 and 16 (0..28)";
    case K::kReadOnly:
      return "no value: it is read-only";
  }
  // Reached only for a kind value outside the enumerators.
  return {};
}

ConfigValueCheck CheckConfigValue(std::string_view key, std::string_view text) {
  ConfigValueCheck result;
  const ConfigValueRule* rule = FindConfigValueRule(key);
  if (rule == nullptr) {
    result.error = "unknown configuration key '" + std::string(key) + "'";
    return result;
  }
  if (rule->kind == K::kReadOnly) {
    result.error = std::string(rule->key) + " is read-only (" + rule->meaning + ")";
    return result;
  }
  int v = 0;
  if (!ParseStrictInt(text, v)) {
    result.error = Refused(*rule, text, "not a whole number:");
    return result;
  }
  bool fits = false;
  switch (rule->kind) {
    case K::kRange:
    case K::kDpi:
      // DPI is range-checked before rounding, so 199 and 24001 are refused rather than rounded.
      fits = v >= rule->min && v <= rule->max;
      break;
    case K::kChoice:
      fits = std::find(rule->choices.begin(), rule->choices.end(), v) != rule->choices.end();
      break;
    case K::kBits:
      // With max 28, 12 (4 | 8) fits, while 6 sets bit 2 and is refused; negatives are refused
      // outright.
      fits = v >= 0 && (v & ~rule->max) == 0;
      break;
    // Read-only keys have already returned above.
    case K::kReadOnly:
      break;
  }
  if (!fits) {
    result.error = Refused(*rule, text, "out of range:");
    return result;
  }
  // Storing the reformatted number also normalises text such as "+05" to "5", and a DPI of 1250 is
  // stored as "1300".
  if (rule->kind == K::kDpi) v = ClampDpiValue(v);
  result.ok = true;
  result.value = std::to_string(v);
  return result;
}

}  // namespace zq
