#include "store/ConfigValues.h"

#include <algorithm>

namespace zq {

int ClampDpiValue(int typed) {
  // Clamped first: both ends are whole hundreds, so rounding cannot leave the range, and a huge
  // number cannot overflow on the way.
  const int v = std::clamp(typed, kDpiMin, kDpiMax);
  return (v + kDpiStep / 2) / kDpiStep * kDpiStep;
}

int ClampDebounce(int typed) { return std::clamp(typed, kDebounceMin, kDebounceMax); }

}  // namespace zq
