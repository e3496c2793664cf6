#pragma once
// What a configuration key may hold, as the pages enforce it: the one place that knows that a
// DPI value is a multiple of 100 within 200..24000, a debounce time 0..20 ms, a report-rate code
// 1..4, and so on. The pages clamp what the user typed (ClampDpiValue, ClampDebounce); the
// command line refuses a value the pages would have had to change beyond rounding
// (CheckConfigValue), so that a script learns about its mistake instead of storing a guess.
//
// Pure functions over text and integers; no store access.

#include <span>
#include <string>
#include <string_view>

namespace zq {

inline constexpr int kDpiMin = 200;
inline constexpr int kDpiMax = 24000;
inline constexpr int kDpiStep = 100;
inline constexpr int kDebounceMin = 0;
inline constexpr int kDebounceMax = 20;

// A finished DPI entry: below 200 becomes 200, above 24000 becomes 24000, then the nearest
// hundred (a remainder of 50 rounds up).
int ClampDpiValue(int typed);
// A finished debounce entry, forced into 0..20.
int ClampDebounce(int typed);

enum class ConfigValueKind {
  kRange,     // an integer within min..max
  kDpi,       // within min..max, rounded to the nearest hundred
  kChoice,    // one of `choices`
  kBits,      // any combination of the bits of `max`
  kReadOnly,  // what the mouse reports or a mark of the row set: never written by hand
};

struct ConfigValueRule {
  const char* key;
  ConfigValueKind kind;
  int min;
  int max;
  std::span<const int> choices;
  // What the value means, for help texts and error messages.
  const char* meaning;
};

// Every configuration key a profile carries, in the store's order.
std::span<const ConfigValueRule> ConfigValueRules();
// Null for a name that is not a configuration key.
const ConfigValueRule* FindConfigValueRule(std::string_view key);

struct ConfigValueCheck {
  bool ok = false;
  // The text to store when ok (DPI values rounded); otherwise empty.
  std::string value;
  // Why the value was refused, naming the key and what it takes.
  std::string error;
};

// Checks a value typed for `key` (decimal digits with an optional sign, nothing else).
ConfigValueCheck CheckConfigValue(std::string_view key, std::string_view text);

// "200..24000 in steps of 100", "1, 3, 5, 10, 20, 30 or 60", ...
std::string DescribeAllowedValues(const ConfigValueRule& rule);

}  // namespace zq
