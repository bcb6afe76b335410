// IEnumerableExtensions: random index and element of a list, appending to a copy, and removing
// or replacing the elements a filter accepts.
//
//   int i = IEnumerableExtensions::GetRandomIndex(items);            // 0 for an empty list
//   IEnumerableExtensions::RemoveFilter(racers, [](Racer* r) { return r->finished; });
//   auto more = IEnumerableExtensions::Add(names, std::string("Ana"));   // names unchanged
//
// "No list" is a null pointer; the pointer overloads answer as for an empty list.
#pragma once

#include <algorithm>
#include <concepts>
#include <ranges>
#include <utility>
#include <vector>

#include "core/tools/internal/RandomIndex.h"
#include "platform/Random.h"

namespace Selvik::Tools::Extensions {

class IEnumerableExtensions {
 public:
  IEnumerableExtensions() = delete;

  // An index drawn by the engine's shared source below the count; 0 for an empty list.
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static int GetRandomIndex(const L& list) {
    const auto count = static_cast<std::size_t>(std::ranges::size(list));
    if (count == 0) return 0;
    return static_cast<int>(internal::DrawIndex(Platform::Random::Source(), count));
  }
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static int GetRandomIndex(const L* list) {
    return list ? GetRandomIndex(*list) : 0;
  }

  // The element at GetRandomIndex; the default value for no list or an empty list.
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static std::ranges::range_value_t<L> GetRandomElement(const L& list) {
    using Value = std::ranges::range_value_t<L>;
    if (std::ranges::empty(list)) return Value{};
    return Value(std::ranges::begin(list)[GetRandomIndex(list)]);
  }
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static std::ranges::range_value_t<L> GetRandomElement(const L* list) {
    return list ? GetRandomElement(*list) : std::ranges::range_value_t<L>{};
  }

  // A new list: the sequence's elements, then element.
  template <std::ranges::input_range S>
  static std::vector<std::ranges::range_value_t<S>> Add(const S& sequence, std::ranges::range_value_t<S> element) {
    std::vector<std::ranges::range_value_t<S>> result;
    if constexpr (std::ranges::sized_range<S>) result.reserve(std::ranges::size(sequence) + 1);
    for (auto&& value : sequence) result.push_back(value);
    result.push_back(std::move(element));
    return result;
  }

  // Walks the list from the back; for each element the filter accepts, removes the first element
  // equal to it. Returns the same list, which then holds no accepted element.
  template <typename T, std::predicate<const T&> Filter>
  static std::vector<T>& RemoveFilter(std::vector<T>& list, Filter filter) {
    for (std::size_t i = list.size(); i-- > 0;) {
      if (i >= list.size() || !filter(list[i])) continue;
      EraseFirstEqual(list, i);
    }
    return list;
  }

  // As RemoveFilter, and appends newElement for each element removed: replaced elements move to
  // the end, in the order they were met (from the back). newElement is taken by value, so it may
  // be an element of the list itself.
  template <typename T, std::predicate<const T&> Filter>
  static std::vector<T>& ReplaceFilter(std::vector<T>& list, T newElement, Filter filter) {
    for (std::size_t i = list.size(); i-- > 0;) {
      if (i >= list.size() || !filter(list[i])) continue;
      if (EraseFirstEqual(list, i)) list.push_back(newElement);
    }
    return list;
  }

 private:
  // Removes the first element equal to list[i] (which may come before i). An element unequal to
  // itself (NaN) is left where it is, and then not replaced either.
  template <typename T>
  static bool EraseFirstEqual(std::vector<T>& list, std::size_t i) {
    auto found = std::find(list.begin(), list.end(), list[i]);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
  }
};

}  // namespace Selvik::Tools::Extensions
