// EnumUtils: the values of an enumeration as a list, looping over them, a random one, names, and
// the bit test of flag enumerations.
//
//   for (Environment e : EnumUtils::GetValues<Environment>()) ...   // sorted by value
//   Environment next = EnumUtils::LoopElement<Environment>(index + 1);
//   bool both = EnumUtils::HasFlag(mask, FLAG_A | FLAG_B);
//
// C++ cannot list an enumeration's values, so an enumeration used here lists them once by
// specialising EnumTraits, in namespace Selvik::Tools::Extensions, next to its definition:
//
//   template <> struct Selvik::Tools::Extensions::EnumTraits<Environment> {
//     static constexpr std::array<EnumEntry<Environment>, 3> entries{{
//         {Environment::Dev, "Dev"}, {Environment::Staging, "Staging"}, {Environment::Prod, "Prod"}}};
//   };
//
// Any order will do: the values come out sorted by their underlying value (equal values keep
// the listed order), as the system lists an enumeration's values.
#pragma once

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "core/tools/internal/RandomIndex.h"
#include "platform/Random.h"

namespace Selvik::Tools::Extensions {

template <typename E>
struct EnumEntry {
  E value;
  std::string_view name;
};

// Specialise with `static constexpr std::array<EnumEntry<E>, N> entries` (see above).
template <typename E>
struct EnumTraits;

template <typename E>
concept ListedEnum = std::is_enum_v<E> && requires {
  { EnumTraits<E>::entries.size() } -> std::convertible_to<std::size_t>;
  { EnumTraits<E>::entries[0].value } -> std::convertible_to<E>;
};

class EnumUtils {
 public:
  EnumUtils() = delete;

  // E's values sorted by value; the same list for the program's lifetime.
  template <ListedEnum E>
  static const std::vector<E>& GetValues() {
    static const std::vector<E> values = [] {
      std::vector<EnumEntry<E>> entries = SortedEntries<E>();
      std::vector<E> result;
      for (const auto& entry : entries) result.push_back(entry.value);
      return result;
    }();
    return values;
  }

  // The same values; the given value only names the type.
  template <ListedEnum E>
  static const std::vector<E>& GetEnumValues(E) {
    return GetValues<E>();
  }

  template <ListedEnum E>
  static std::vector<E> GetValuesAsList() {
    return GetValues<E>();
  }

  // The value at index modulo the number of values; throws std::out_of_range for a negative
  // index or an enumeration listed without values.
  template <ListedEnum E>
  static E LoopElement(int index) {
    const auto& values = GetValues<E>();
    if (values.empty()) throw std::out_of_range("EnumUtils.LoopElement: the enumeration lists no values");
    if (index < 0) throw std::out_of_range(fmt::format("EnumUtils.LoopElement: index {} is negative", index));
    return values[static_cast<std::size_t>(index) % values.size()];
  }

  // A value drawn by the engine's shared source; throws std::out_of_range when none is listed.
  template <ListedEnum E>
  static E RandomElement() {
    const auto& values = GetValues<E>();
    if (values.empty()) throw std::out_of_range("EnumUtils.RandomElement: the enumeration lists no values");
    return values[internal::DrawIndex(Platform::Random::Source(), values.size())];
  }

  // Every bit of flag is set in me; a flag of 0 is always contained.
  static bool HasFlag(int me, int flag) { return (me & flag) == flag; }

  // The names in the order of GetValues.
  template <ListedEnum E>
  static std::vector<std::string_view> GetNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : SortedEntries<E>()) names.push_back(entry.name);
    return names;
  }

  // The listed name of a value (the first for aliases), or "" for a value not listed.
  template <ListedEnum E>
  static std::string_view GetName(E value) {
    for (const auto& entry : EnumTraits<E>::entries) {
      if (entry.value == value) return entry.name;
    }
    return {};
  }

  // The value of a listed name; ignoreCase compares ASCII letters without case.
  template <ListedEnum E>
  static std::optional<E> TryParse(std::string_view name, bool ignoreCase = false) {
    for (const auto& entry : EnumTraits<E>::entries) {
      if (ignoreCase ? EqualsIgnoringCase(entry.name, name) : entry.name == name) return entry.value;
    }
    return std::nullopt;
  }

 private:
  template <ListedEnum E>
  static std::vector<EnumEntry<E>> SortedEntries() {
    const auto& listed = EnumTraits<E>::entries;
    std::vector<EnumEntry<E>> entries(listed.begin(), listed.end());
    std::stable_sort(entries.begin(), entries.end(), [](const EnumEntry<E>& a, const EnumEntry<E>& b) {
      return static_cast<std::underlying_type_t<E>>(a.value) < static_cast<std::underlying_type_t<E>>(b.value);
    });
    return entries;
  }

  static bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // ASCII only, by hand: std::tolower follows the global locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
  }
};

}  // namespace Selvik::Tools::Extensions
