#pragma once
// What a configuration key may hold where the user types it: the one place that knows that a
// DPI value is a multiple of 100 within 200..24000 and a debounce time 0..20 ms. The pages clamp
// what the user typed with these, so that a value the mouse cannot take never reaches the store.
//
// Pure functions over integers; no store access.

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

}  // namespace zq
