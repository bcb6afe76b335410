// StringExtensions: text to numbers for the developer tools' value editors and for setting fields
// from text, in the invariant culture (C locale: '.' decimal point, no thousands separators),
// whatever the device's locale.
//
//   int lives = StringExtensions::Parse<int>("12");            // throws on "abc" or "1e99"
//   float speed;
//   if (StringExtensions::TryParse(text, speed)) ...          // too large: clamps, answers true
//
// The text forms are those of Platform::NumberText, the one number reader of the code base (the
// JSON tree reads its strings with it too): surrounding white space, one leading '+' or '-',
// decimal digits; for float and double also a decimal point, an exponent ("1.5e-3", "2E+38"),
// "Infinity" and "NaN" (any case). A second sign ("+-5") is no number.
// Parse throws std::invalid_argument for text that is no number of the type and
// std::out_of_range for a number outside its range ("-1" for an unsigned type included). TryParse
// never throws: it stores 0 and answers false for text that is no number; for a number outside
// the range it stores the type's lowest value when the text starts with "-" (after white space),
// else its largest, and answers true. Floating-point numbers too small to represent read as 0.
// std::string is the one text type: Parse gives the input back, TryParse always succeeds.
#pragma once

#include <concepts>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/NumberText.h"

namespace Selvik::Tools::Extensions {

namespace internal {

[[noreturn]] void ThrowParseError(Platform::NumberText::Status status, std::string_view input,
                                  std::string_view typeName);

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
    requires Platform::NumberText::Number<T> || std::same_as<T, std::string>
  static T Parse(std::string_view input) {
    if constexpr (std::same_as<T, std::string>) {
      return std::string(input);
    } else {
      T value{};
      const auto status = Platform::NumberText::Read(input, value);
      if (status != Platform::NumberText::Status::Ok) internal::ThrowParseError(status, input, internal::TypeName<T>());
      return value;
    }
  }

  template <typename T>
    requires Platform::NumberText::Number<T> || std::same_as<T, std::string>
  static bool TryParse(std::string_view input, T& result) {
    using Platform::NumberText::Status;
    if constexpr (std::same_as<T, std::string>) {
      result.assign(input);
      return true;
    } else {
      result = T{};
      T value{};
      switch (Platform::NumberText::Read(input, value)) {
        case Status::Ok:
          result = value;
          return true;
        case Status::Overflow: {
          const std::string_view text = Platform::NumberText::Trim(input);
          const bool negative = !text.empty() && text.front() == '-';
          result = negative ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
          return true;
        }
        case Status::Invalid:
          break;
      }
      return false;
    }
  }
};

}  // namespace Selvik::Tools::Extensions
