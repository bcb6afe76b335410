// ArrayExtension: first, last, index, random pick, shuffle and log text for arrays (any random
// access range: std::array, C arrays, std::vector, std::span).
//
//   std::string fileName = ArrayExtension::Last(segments);   // "" for no segments
//   int at = ArrayExtension::IndexOf(names, std::string("Gold"));   // -1 when absent
//   ArrayExtension::Shuffle(std::span(cards));
//
// "None" results are the element type's default value (0, "", null).
#pragma once

#include <iterator>
#include <ranges>
#include <string>
#include <vector>

#include "core/tools/internal/ElementText.h"
#include "core/tools/internal/RandomIndex.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace Selvik::Tools::Extensions {

class ArrayExtension {
 public:
  ArrayExtension() = delete;

  template <std::ranges::random_access_range A>
  using Value = std::ranges::range_value_t<A>;

  template <std::ranges::random_access_range A>
    requires std::ranges::sized_range<A>
  static Value<A> First(const A& array) {
    return std::ranges::empty(array) ? Value<A>{} : Value<A>(*std::ranges::begin(array));
  }

  template <std::ranges::random_access_range A>
    requires std::ranges::sized_range<A>
  static Value<A> Last(const A& array) {
    if (std::ranges::empty(array)) return Value<A>{};
    return Value<A>(std::ranges::begin(array)[std::ranges::ssize(array) - 1]);
  }

  // The first index whose element equals element (by the element's ==), or -1.
  template <std::ranges::random_access_range A, typename E>
    requires std::equality_comparable_with<std::ranges::range_reference_t<const A&>, const E&>
  static int IndexOf(const A& array, const E& element) {
    int index = 0;
    for (auto&& candidate : array) {
      if (candidate == element) return index;
      ++index;
    }
    return -1;
  }

  // The element at a uniform index from the engine's shared source (or random); the default
  // value for an empty array.
  template <std::ranges::random_access_range A>
    requires std::ranges::sized_range<A>
  static Value<A> Random(const A& array, Platform::RandomSource* random = nullptr) {
    const auto count = static_cast<std::size_t>(std::ranges::size(array));
    if (count == 0) return Value<A>{};
    const auto index = internal::DrawIndex(internal::SourceOr(random), count);
    return Value<A>(std::ranges::begin(array)[static_cast<std::ptrdiff_t>(index)]);
  }

  // Fisher-Yates in place, from the engine's shared source (or random).
  template <std::ranges::random_access_range A>
  static void Shuffle(A&& array, Platform::RandomSource* random = nullptr) {
    internal::ShuffleRange(std::ranges::begin(array), std::ranges::end(array), internal::SourceOr(random));
  }

  template <std::ranges::random_access_range A>
  static std::vector<Value<A>> Shuffled(const A& array, Platform::RandomSource* random = nullptr) {
    std::vector<Value<A>> copy(std::ranges::begin(array), std::ranges::end(array));
    Shuffle(copy, random);
    return copy;
  }

  // "[count]:\n" then "\t" + each element's text, ",\n" between; "" for no array.
  template <std::ranges::random_access_range A>
    requires std::ranges::sized_range<A>
  static std::string GetString(const A& array) {
    return internal::ListText(array);
  }
  template <std::ranges::random_access_range A>
    requires std::ranges::sized_range<A>
  static std::string GetString(const A* array) {
    return array ? GetString(*array) : std::string();
  }

  template <std::ranges::random_access_range A>
    requires std::ranges::sized_range<A>
  static void Print(const A& array) {
    Platform::Log::Info(GetString(array));
  }
  template <std::ranges::random_access_range A>
    requires std::ranges::sized_range<A>
  static void Print(const A* array) {
    Platform::Log::Info(GetString(array));
  }
};

}  // namespace Selvik::Tools::Extensions
