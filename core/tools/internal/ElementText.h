// Internal to core/tools: the text of one element, and the "[count]:" block of a list, for logs.
//
//   internal::ElementText(3.5f)          // "3.5" (shortest round trip, C locale)
//   internal::ElementText(widgetPointer) // widget->ToString(), "" for null
//   internal::ListText(values)           // "[2]:\n\t1,\n\t2"
#pragma once

#include <fmt/format.h>

#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>

namespace Selvik::Tools::Extensions::internal {

template <typename T>
struct IsSharedPointer : std::false_type {};
template <typename T>
struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {};

template <typename T>
std::string ElementText(const T& value) {
  if constexpr (std::is_pointer_v<T> || IsSharedPointer<T>::value) {
    // A missing object reads as empty text, as a null does in the log.
    if (!value) return std::string();
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));  // const char*
    } else {
      return ElementText(*value);
    }
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (requires { value.ToString(); }) {
    return std::string(value.ToString());
  } else {
    static_assert(fmt::is_formattable<T>::value,
                  "ElementText: give the element type a ToString() member or a fmt::formatter");
    return fmt::format("{}", value);
  }
}

// "[" + count + "]:\n", then "\t" + each element's text, with ",\n" between elements.
template <std::ranges::sized_range Range>
std::string ListText(const Range& range) {
  std::string text = fmt::format("[{}]:\n", std::ranges::size(range));
  bool first = true;
  for (const auto& element : range) {
    if (!first) text += ",\n";
    first = false;
    text += '\t';
    text += ElementText(element);
  }
  return text;
}

}  // namespace Selvik::Tools::Extensions::internal
