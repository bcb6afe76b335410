// NumberText: the one reader of numbers written as text, in the invariant culture (C locale: '.'
// decimal point, no thousands separators) whatever the device's locale. The JSON tree reads its
// string nodes with it and the framework's string helpers (StringExtensions) are built on it, so
// a text means the same number wherever it is read.
//
//   int lives = 0;
//   if (Platform::NumberText::Read(" +12 ", lives) == Platform::NumberText::Status::Ok) ...  // 12
//   Platform::NumberText::Read("+-5", lives);     // Invalid: one sign at most
//   Platform::NumberText::Read("1e-50", ratio);   // Ok: too small for a float reads as 0
//
// Accepted: white space around the number (space, \t, \n, \v, \f, \r), one leading '+' or '-' and
// decimal digits; for float and double also a decimal point, an exponent ("1.5e-3", "2E+38"),
// "inf", "infinity" and "nan" (any case). Anything else after the number makes the text no
// number (Invalid), however many digits came first. A number outside the type's range is
// Overflow ("-1" for an unsigned type included); a floating-point number too small to represent
// is not an error: it reads as zero, keeping its sign. The value is written only on Ok.
#pragma once

#include <charconv>
#include <concepts>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace Platform::NumberText {

enum class Status { Ok, Invalid, Overflow };

// The integer types read from text (not bool, not the character types).
template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                  !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                  !std::same_as<T, char32_t>;

template <class T>
concept Number = Integer<T> || std::same_as<T, float> || std::same_as<T, double>;

// The text without the white space accepted around a number.
std::string_view Trim(std::string_view text);

// The text inside the white space without its leading sign, if any; `negative` tells the sign.
std::string_view Unsigned(std::string_view text, bool& negative);

Status Read(std::string_view text, float& value);
Status Read(std::string_view text, double& value);

template <Integer T>
Status Read(std::string_view text, T& value) {
  bool negative = false;
  text = Unsigned(text, negative);
  // from_chars would take a '-' of its own: only digits may follow the one sign.
  if (text.empty() || text.front() < '0' || text.front() > '9') return Status::Invalid;
  // The magnitude is read unsigned, then fitted to T with its sign.
  using Magnitude = std::make_unsigned_t<T>;
  Magnitude magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (end != text.data() + text.size()) return Status::Invalid;
  if (error == std::errc::result_out_of_range) return Status::Overflow;
  if (error != std::errc()) return Status::Invalid;
  if (!negative) {
    if (magnitude > static_cast<Magnitude>(std::numeric_limits<T>::max())) return Status::Overflow;
    value = static_cast<T>(magnitude);
    return Status::Ok;
  }
  if (magnitude == 0) {
    value = 0;
    return Status::Ok;
  }
  if constexpr (std::is_unsigned_v<T>) {
    return Status::Overflow;
  } else {
    // |lowest| is max + 1.
    const Magnitude limit = static_cast<Magnitude>(std::numeric_limits<T>::max()) + 1;
    if (magnitude > limit) return Status::Overflow;
    value = static_cast<T>(-static_cast<T>(magnitude - 1) - 1);
    return Status::Ok;
  }
}

}  // namespace Platform::NumberText
