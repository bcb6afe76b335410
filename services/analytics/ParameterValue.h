// ParameterValue: one value of an analytics event's parameter map: nothing (null), a text, an int,
// a long (64-bit), a float, a double, a bool, or an object of another type known by its text.
// Values travel to the providers unchanged; they are turned into text only for logging.
//
//   ParameterValue score = 12.5f;                 // a float, not a double
//   ParameterValue name = "classic";              // a text
//   std::string shown = ParameterValue(true).ToString();   // "True"
//
// Construction picks the alternative from the C++ type: signed integers of up to 32 bits are
// ints, wider or unsigned ones longs; a text pointer that is null gives the null value. A pointer
// of any other type does not convert (it would otherwise silently become a bool).
#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace Selvik::Services::ExternalServices::Analytics {

// A value of another type, shown by its text. Held by a shared pointer: copies of the value
// share the object, which must not change once given.
class ParameterObject {
 public:
  virtual ~ParameterObject() = default;
  virtual std::string ToString() const = 0;
};

class ParameterValue {
 public:
  using Object = std::shared_ptr<const ParameterObject>;
  using Storage = std::variant<std::monostate, std::string, int, std::int64_t, float, double, bool, Object>;

  ParameterValue() = default;
  ParameterValue(std::nullptr_t) {}  // NOLINT: null reads naturally
  ParameterValue(const char* text) {  // NOLINT
    if (text) _value.emplace<std::string>(text);
  }
  ParameterValue(std::string text) : _value(std::move(text)) {}  // NOLINT
  ParameterValue(std::string_view text) : _value(std::string(text)) {}  // NOLINT
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
             !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
  ParameterValue(T number) {  // NOLINT
    if constexpr (std::is_signed_v<T> && sizeof(T) <= sizeof(int))
      _value.emplace<int>(static_cast<int>(number));
    else
      _value.emplace<std::int64_t>(static_cast<std::int64_t>(number));
  }
  ParameterValue(float number) : _value(number) {}   // NOLINT
  ParameterValue(double number) : _value(number) {}  // NOLINT
  // A template, so that pointers never reach it through the pointer-to-bool conversion.
  template <std::same_as<bool> B>
  ParameterValue(B flag) : _value(std::in_place_type<bool>, flag) {}  // NOLINT
  ParameterValue(Object object) {  // NOLINT
    if (object) _value = std::move(object);
  }

  bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(_value);
  }
  // The value when it holds a T, else nullptr.
  template <class T>
  const T* If() const {
    return std::get_if<T>(&_value);
  }
  const Storage& Get() const { return _value; }

  // The text for logs: texts as they are; numbers in the invariant form, shortest for floats and
  // doubles; bools "True"/"False"; an object's own text; "" for null.
  std::string ToString() const;

  // Same alternative and equal content (objects: the same object).
  friend bool operator==(const ParameterValue& a, const ParameterValue& b) { return a._value == b._value; }

 private:
  Storage _value;
};

// For test failure messages: the type and the text, e.g. int(3) or "name".
std::ostream& operator<<(std::ostream& out, const ParameterValue& value);

}  // namespace Selvik::Services::ExternalServices::Analytics
