// Internal to core/tools: the index draws and the default source behind the random helpers.
//
//   auto& source = internal::SourceOr(random);   // the given source, else the engine's
//   std::size_t i = internal::DrawIndex(source, list.size());
//   std::iter_swap(first + i, last - 1);
#pragma once

#include <climits>
#include <cstddef>
#include <iterator>

#include "platform/Random.h"

namespace Selvik::Tools::Extensions::internal {

// The given source, or the engine's shared one. The helpers never make a generator of their own
// per call: two generators seeded from the clock within one tick would deal the same stream, and
// a seeded run would no longer replay.
inline Platform::RandomSource& SourceOr(Platform::RandomSource* random) {
  return random ? *random : Platform::Random::Source();
}

// An index uniform in [0, count); count must be positive.
inline std::size_t DrawIndex(Platform::RandomSource& random, std::size_t count) {
  if (count <= static_cast<std::size_t>(INT_MAX)) {
    return static_cast<std::size_t>(random.Range(0, static_cast<int>(count)));
  }
  // Beyond int: a 64-bit draw; the modulo bias (count / 2^64) is far below anything measurable.
  return static_cast<std::size_t>(random.Next() % count);
}

// Fisher-Yates: for m from n down to 2, swap the element at a draw below m with the one at m - 1.
template <typename Iterator>
void ShuffleRange(Iterator first, Iterator last, Platform::RandomSource& random) {
  const auto n = static_cast<std::size_t>(std::distance(first, last));
  for (std::size_t m = n; m >= 2; --m) {
    const std::size_t k = DrawIndex(random, m);
    // iter_swap also swaps through proxy references (std::vector<bool>).
    std::iter_swap(first + static_cast<std::ptrdiff_t>(k), first + static_cast<std::ptrdiff_t>(m - 1));
  }
}

}  // namespace Selvik::Tools::Extensions::internal
