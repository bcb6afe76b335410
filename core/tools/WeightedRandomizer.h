// WeightedRandomizer: a weighted choice among entries; an entry of weight 3 comes out three
// times as often as one of weight 1, and an entry of weight 0 never does.
//
//   WeightedRandomizer<std::string> rewards(1.0, "coins");
//   rewards.Add(3.0, "skin");
//   std::string reward = rewards.RandomElement();   // "skin" three times out of four
//
// Weights must be finite and at least 0: Add refuses any other with std::invalid_argument and
// leaves the pool as it was. The dice is drawn in [0, sum) from the given generator or the
// engine's shared one, and the sum is kept in double, so rounding never leaves a draw without an
// entry: the last entry of positive weight takes whatever the walk leaves over.
#pragma once

#include <cmath>
#include <limits>
#include <ranges>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/tools/internal/RandomIndex.h"
#include "platform/Random.h"

namespace Selvik::Tools::Extensions {

template <typename T>
class WeightedRandomizer {
 public:
  struct Entry {
    Entry(double weight, T item) : Weight(weight), Item(std::move(item)) {}
    double Weight;
    T Item;
  };

  WeightedRandomizer() = default;
  WeightedRandomizer(double weight, T item) { Add(weight, std::move(item)); }
  explicit WeightedRandomizer(Entry entry) { Add(std::move(entry)); }

  void Add(double weight, T item) { Add(Entry(weight, std::move(item))); }
  void Add(Entry entry) {
    CheckWeight(entry.Weight, _sum);
    _sum += entry.Weight;
    pool.push_back(std::move(entry));
  }
  // All or nothing: one bad weight refuses the whole range.
  template <std::ranges::input_range Entries>
    requires std::convertible_to<std::ranges::range_reference_t<Entries>, Entry>
  void AddRange(const Entries& entries) {
    std::vector<Entry> added;
    double sum = _sum;
    for (auto&& entry : entries) {
      Entry copy = entry;
      CheckWeight(copy.Weight, sum);
      sum += copy.Weight;
      added.push_back(std::move(copy));
    }
    _sum = sum;
    pool.insert(pool.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  }

  float GetWeightsSum() const { return static_cast<float>(_sum); }

  // A dice uniform in [0, sum), from rng or, when none is given, the engine's shared source.
  double RandomDice(Platform::RandomSource* rng = nullptr) const {
    return internal::SourceOr(rng).NextDouble() * _sum;
  }

  // An item drawn by weight. Throws std::runtime_error "Cannot call next on a empty pool !" for
  // no entries, and when no entry has a positive weight (there is nothing to weigh).
  T RandomElement(Platform::RandomSource* rng = nullptr) const {
    if (pool.empty()) throw std::runtime_error("Cannot call next on a empty pool !");
    return ElementAtDice(RandomDice(rng));
  }

  // The item a given dice lands on: walking the entries in order, the first whose weight is
  // above what is left of the dice. Dice below 0 read as 0; dice at or past the sum (rounding,
  // or a caller's own dice) land on the last entry of positive weight. Same errors as
  // RandomElement.
  T ElementAtDice(double dice) const {
    if (pool.empty()) throw std::runtime_error("Cannot call next on a empty pool !");
    const Entry* lastPositive = nullptr;
    for (const Entry& entry : pool) {
      if (entry.Weight > 0) lastPositive = &entry;
    }
    if (!lastPositive) throw std::runtime_error("Cannot pick from a pool whose weights are all 0 !");
    if (!(dice > 0)) dice = 0;  // also NaN
    for (const Entry& entry : pool) {
      if (dice < entry.Weight) return entry.Item;
      dice -= entry.Weight;
    }
    return lastPositive->Item;
  }

  // Scales the weights so they add up to 1; a pool whose sum is 0 is left as it is.
  void Normalize() {
    const double sum = _sum;
    if (!(sum > 0)) return;
    _sum = 0;
    for (Entry& entry : pool) {
      entry.Weight /= sum;
      _sum += entry.Weight;
    }
  }

  // The entries, in order; read-only so weights stay valid.
  auto begin() const { return pool.cbegin(); }
  auto end() const { return pool.cend(); }
  int Count() const { return static_cast<int>(pool.size()); }

 private:
  // The sum must stay finite too, or every dice would land past the end.
  static void CheckWeight(double weight, double sumBefore) {
    if (!std::isfinite(weight) || weight < 0 || !std::isfinite(sumBefore + weight)) {
      throw std::invalid_argument(fmt::format(
          "WeightedRandomizer: weight {} refused: weights are finite numbers of at least 0 with a finite sum",
          weight));
    }
  }

  std::vector<Entry> pool;
  double _sum = 0;  // in insertion order, in double: a float sum drifts from the weights it adds
};

}  // namespace Selvik::Tools::Extensions
