// NumberFit: whether a number converts into a narrower type without changing, the test that
// every reader of JSON or text numbers makes before it converts. Converting a double that lies
// outside an integer type's range is undefined behaviour, and a cut fraction silently changes
// the value; both are refused by the callers instead.
//
//   if (!Platform::NumberFit::IsExactly<int>(number)) return Refuse("does not fit an int");
//   int value = static_cast<int>(number);
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace Platform::NumberFit {

// A whole number that T holds: 2.0 fits an int; 1.5, 3e9, NaN and infinity do not.
template <std::integral T>
bool IsExactly(double value) {
  // Both bounds as doubles are exact (a power of two, or 0), so the comparisons are exact.
  const double low = static_cast<double>(std::numeric_limits<T>::min());
  const double high = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
  return value >= low && value < high && std::trunc(value) == value;
}

// A double that converts to a float without overflowing: up to half a step beyond the largest
// float it rounds to that float (so the text of FLT_MAX reads back). NaN and infinity convert
// to themselves.
inline bool FitsFloat(double value) {
  constexpr double kRoundsToInfinity = 0x1.ffffffp127;  // FLT_MAX + half its last step
  return !std::isfinite(value) || std::fabs(value) < kRoundsToInfinity;
}

}  // namespace Platform::NumberFit
