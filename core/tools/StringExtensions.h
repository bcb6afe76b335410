// StringExtensions: text to numbers for the developer tools' value editors, in the invariant
// culture (C locale: '.' decimal point, no thousands separators), whatever the device's locale.
//
//   int lives = StringExtensions::Parse<int>("12");            // throws on "abc" or "1e99"
//   float speed;
//   if (StringExtensions::TryParse(text, speed)) ...          // too large: clamps, answers true
//
// Accepted: surrounding white space, one leading '+' or '-', decimal digits; for float and double
// also a decimal point, an exponent ("1.5e-3", "2E+38"), "Infinity" and "NaN" (any case).
// Parse throws std::invalid_argument for text that is no number of the type and
// std::out_of_range for a number outside its range ("-1" for an unsigned type included). TryParse
// never throws: it stores 0 and answers false for text that is no number; for a number outside
// the range it stores the type's lowest value when the text starts with "-" (after white space),
// else its largest, and answers true. Floating-point numbers too small to represent read as 0.
// std::string is the one text type: Parse gives the input back, TryParse always succeeds.
#pragma once

#include <charconv>
#include <concepts>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace Selvik::Tools::Extensions {

namespace internal {

enum class ParseStatus { Ok, Invalid, Overflow };

// Strips the white space the system accepts around numbers (space, \t, \n, \v, \f, \r).
std::string_view TrimNumberText(std::string_view text);

ParseStatus ParseFloating(std::string_view text, float& value);
ParseStatus ParseFloating(std::string_view text, double& value);

// The integer types the system converts (not bool, not the character types).
template <typename T>
concept ParsableInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                          !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                          !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

template <typename T>
concept ParsableNumber = ParsableInteger<T> || std::same_as<T, float> || std::same_as<T, double>;

template <ParsableInteger T>
ParseStatus ParseInteger(std::string_view text, T& value) {
  text = TrimNumberText(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars takes no sign of its own here: a second sign is no number.
  if (text.empty() || text.front() < '0' || text.front() > '9') return ParseStatus::Invalid;
  // Read the magnitude unsigned, then fit it to T with its sign.
  using Wide = std::make_unsigned_t<T>;
  Wide magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Digits followed by anything else are no number, however many digits.
  if (end != text.data() + text.size()) return ParseStatus::Invalid;
  if (error == std::errc::result_out_of_range) return ParseStatus::Overflow;
  if (error != std::errc()) return ParseStatus::Invalid;
  if (!negative) {
    if (magnitude > static_cast<Wide>(std::numeric_limits<T>::max())) return ParseStatus::Overflow;
    value = static_cast<T>(magnitude);
    return ParseStatus::Ok;
  }
  if (magnitude == 0) {
    value = 0;
    return ParseStatus::Ok;
  }
  if constexpr (std::is_unsigned_v<T>) {
    return ParseStatus::Overflow;
  } else {
    // |lowest| is max + 1.
    const Wide limit = static_cast<Wide>(std::numeric_limits<T>::max()) + 1;
    if (magnitude > limit) return ParseStatus::Overflow;
    value = static_cast<T>(-static_cast<T>(magnitude - 1) - 1);
    return ParseStatus::Ok;
  }
}

template <ParsableNumber T>
ParseStatus ParseNumber(std::string_view text, T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    return ParseFloating(text, value);
  } else {
    return ParseInteger(text, value);
  }
}

[[noreturn]] void ThrowParseError(ParseStatus status, std::string_view input, std::string_view typeName);

template <typename T>
constexpr std::string_view TypeName() {
  if constexpr (std::is_floating_point_v<T>) {
    return std::is_same_v<T, float> ? "float" : "double";
  } else if constexpr (std::is_signed_v<T>) {
    switch (sizeof(T)) {
      case 1: return "int8";
      case 2: return "int16";
      case 4: return "int32";
      default: return "int64";
    }
  } else {
    switch (sizeof(T)) {
      case 1: return "uint8";
      case 2: return "uint16";
      case 4: return "uint32";
      default: return "uint64";
    }
  }
}

}  // namespace internal

class StringExtensions {
 public:
  StringExtensions() = delete;

  template <typename T>
    requires internal::ParsableNumber<T> || std::same_as<T, std::string>
  static T Parse(std::string_view input) {
    if constexpr (std::same_as<T, std::string>) {
      return std::string(input);
    } else {
      T value{};
      const auto status = internal::ParseNumber(input, value);
      if (status != internal::ParseStatus::Ok) internal::ThrowParseError(status, input, internal::TypeName<T>());
      return value;
    }
  }

  template <typename T>
    requires internal::ParsableNumber<T> || std::same_as<T, std::string>
  static bool TryParse(std::string_view input, T& result) {
    if constexpr (std::same_as<T, std::string>) {
      result.assign(input);
      return true;
    } else {
      result = T{};
      T value{};
      switch (internal::ParseNumber(input, value)) {
        case internal::ParseStatus::Ok:
          result = value;
          return true;
        case internal::ParseStatus::Overflow: {
          const std::string_view text = internal::TrimNumberText(input);
          const bool negative = !text.empty() && text.front() == '-';
          result = negative ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
          return true;
        }
        case internal::ParseStatus::Invalid:
          break;
      }
      return false;
    }
  }
};

}  // namespace Selvik::Tools::Extensions
