// ListExtension: element access, random picks, shuffles and log text for std::vector lists.
//
//   const std::string& group = ListExtension::RandomElement(groups);   // engine's shared source
//   ListExtension::Shuffle(deck, &seededSource);                      // or a given generator
//   ListExtension::PingPongElement(frames, tick);                     // 0..n-1, n-1..0, 0..
//
// Index errors (an empty list, a negative index where none is allowed) throw std::out_of_range;
// nothing here reads outside the list.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/tools/internal/ElementText.h"
#include "core/tools/internal/RandomIndex.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace Selvik::Tools::Extensions {

class ListExtension {
 public:
  ListExtension() = delete;

  template <typename T>
  using Ref = typename std::vector<T>::const_reference;

  // The element at a uniform index, from random or the engine's shared source.
  template <typename T>
  static Ref<T> RandomElement(const std::vector<T>& list, Platform::RandomSource* random = nullptr) {
    RequireNotEmpty(list.size(), "RandomElement");
    return list[internal::DrawIndex(internal::SourceOr(random), list.size())];
  }

  // Fisher-Yates in place, from random or the engine's shared source.
  template <typename T>
  static void Shuffle(std::vector<T>& list, Platform::RandomSource* random = nullptr) {
    internal::ShuffleRange(list.begin(), list.end(), internal::SourceOr(random));
  }

  template <typename T>
  static std::vector<T> Shuffled(const std::vector<T>& list, Platform::RandomSource* random = nullptr) {
    std::vector<T> copy = list;
    Shuffle(copy, random);
    return copy;
  }

  // The element at index clamped to [0, count - 1].
  template <typename T>
  static Ref<T> ClampElement(const std::vector<T>& list, int index) {
    RequireNotEmpty(list.size(), "ClampElement");
    const auto last = static_cast<long long>(list.size()) - 1;
    return list[static_cast<std::size_t>(std::clamp<long long>(index, 0, last))];
  }

  // The element at index modulo count; index must not be negative.
  template <typename T>
  static Ref<T> LoopElement(const std::vector<T>& list, int index) {
    RequireNotEmpty(list.size(), "LoopElement");
    RequireNotNegative(index, "LoopElement");
    return list[static_cast<std::size_t>(index) % list.size()];
  }

  // Indices run 0 .. count-1, count-1 .. 0, 0 .. (the end elements repeat); index must not be
  // negative.
  template <typename T>
  static Ref<T> PingPongElement(const std::vector<T>& list, int index) {
    RequireNotEmpty(list.size(), "PingPongElement");
    RequireNotNegative(index, "PingPongElement");
    const std::size_t count = list.size();
    const std::size_t i = static_cast<std::size_t>(index) % count;
    const std::size_t p = static_cast<std::size_t>(index) / count;
    return list[p % 2 == 0 ? i : count - 1 - i];
  }

  template <typename T>
  static bool IsInRange(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
  }

  // The first count elements (none for a negative count), or a copy of all when count is not
  // below the list's count.
  template <typename T>
  static std::vector<T> GetFirstXItem(const std::vector<T>& list, int count) {
    if (count < 0) return {};
    if (static_cast<std::size_t>(count) >= list.size()) return list;
    return std::vector<T>(list.begin(), list.begin() + count);
  }

  // "[count]:\n" then "\t" + each element's text, ",\n" between; "" for no list.
  template <typename T>
  static std::string GetString(const std::vector<T>& list) {
    return internal::ListText(list);
  }
  template <typename T>
  static std::string GetString(const std::vector<T>* list) {
    return list ? GetString(*list) : std::string();
  }

  // Writes GetString to the engine log.
  template <typename T>
  static void Print(const std::vector<T>& list) {
    Platform::Log::Info(GetString(list));
  }
  template <typename T>
  static void Print(const std::vector<T>* list) {
    Platform::Log::Info(GetString(list));
  }

 private:
  static void RequireNotEmpty(std::size_t count, const char* member) {
    if (count == 0) throw std::out_of_range(fmt::format("ListExtension.{}: the list is empty", member));
  }
  static void RequireNotNegative(int index, const char* member) {
    if (index < 0) throw std::out_of_range(fmt::format("ListExtension.{}: index {} is negative", member, index));
  }
};

}  // namespace Selvik::Tools::Extensions
