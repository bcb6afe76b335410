// Shuffler: a bag that deals its items in random order without repetition, cycle after cycle,
// and never deals the same item twice in a row across a refill (the last item of a cycle sits
// out the whole next cycle, so every cycle after the first deals one item fewer than the set).
//
//   Shuffler<const ChunkData*> chunks(allChunks);   // private generator, seeded from the run's
//   const ChunkData* next = chunks.GetNext();       // cycles refill on their own
//   for (const ChunkData* c : chunks) { ... }       // deals the rest of the current cycle
//
// Randomness: without a generator of its own, a Shuffler takes a private Platform::RandomSource at
// construction, seeded from the engine's shared stream; so a run seeded with Platform::Random::Seed
// deals the same cards every time, and shufflers do not disturb one another's streams. A generator
// given to the constructor, SetRandom or one call is borrowed: it must outlive its use here.
// Copies of a Shuffler carry a copy of the private generator, and so deal alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/tools/internal/RandomIndex.h"
#include "platform/Random.h"

namespace Selvik::Tools::Extensions {

template <typename T>
class Shuffler {
 public:
  // The private generator takes its seed from the shared stream only when none is given, so a
  // shuffler on a borrowed generator leaves the shared stream untouched.
  explicit Shuffler(Platform::RandomSource* random = nullptr)
      : _ownRandom(random ? 0 : Platform::Random::Source().Next()), _random(random) {}

  template <std::ranges::input_range Items>
    requires std::convertible_to<std::ranges::range_reference_t<Items>, T>
  explicit Shuffler(const Items& allItems, Platform::RandomSource* random = nullptr)
      : Shuffler(random) {
    for (auto&& item : allItems) this->allItems.push_back(item);
  }

  Shuffler(std::initializer_list<T> allItems, Platform::RandomSource* random = nullptr)
      : Shuffler(random) {
    this->allItems.assign(allItems);
  }

  // One item of the current cycle; refills first when the cycle is over.
  // Throws std::invalid_argument "List of elements is empty !" when the set is empty.
  T GetNext(Platform::RandomSource* rng = nullptr) {
    if (pool.empty()) PopulatePool();
    return PopRandomElement(rng);
  }

  // Removes and returns a uniformly drawn item of the pool; the item that empties the pool is
  // remembered so the next refill leaves it out.
  T PopRandomElement(Platform::RandomSource* rng = nullptr) {
    if (pool.empty()) throw std::invalid_argument("List of elements is empty !");
    Platform::RandomSource& source = rng ? *rng : Random();
    const std::size_t index = internal::DrawIndex(source, pool.size());
    T item = std::move(pool[index]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    if (pool.empty()) last = item;
    return item;
  }

  // The pool becomes the whole set, in order, less the last item dealt (when it holds more than
  // one item: a set of one is dealt again and again).
  void PopulatePool() {
    pool = allItems;
    if (pool.size() > 1) RemoveLastFromPool();
  }

  // Takes the remembered last item (its first equal entry) out of the pool, and forgets it.
  void RemoveLastFromPool() {
    if (!last) return;
    auto found = std::find(pool.begin(), pool.end(), *last);
    if (found != pool.end()) pool.erase(found);
    last.reset();
  }

  // Joins the set; dealt from the next refill on.
  void Add(T element) { allItems.push_back(std::move(element)); }

  // Joins the current cycle only: dealt before the next refill, then gone.
  template <std::ranges::input_range Values>
    requires std::convertible_to<std::ranges::range_reference_t<Values>, T>
  void AddRange(const Values& values) {
    for (auto&& value : values) pool.push_back(value);
  }
  void AddRange(std::initializer_list<T> values) { pool.insert(pool.end(), values); }

  // Borrows r as the generator for calls that give none; null leaves the current one.
  void SetRandom(Platform::RandomSource* r) {
    if (r) _random = r;
  }

  int PoolCount() const { return static_cast<int>(pool.size()); }
  bool IsPoolEmpty() const { return pool.empty(); }
  std::span<const T> GetAllPossibleValues() const { return allItems; }

  // Enumeration deals the rest of the current cycle (refilling first when it is over) with the
  // shuffler's own generator, and stops when the pool is empty: it never refills midway. Each
  // begin() starts a new enumeration; there is no way to rewind one in place.
  class Enumerator {
   public:
    using iterator_concept = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    Enumerator() = default;
    const T& operator*() const { return *_current; }
    const T* operator->() const { return &*_current; }
    Enumerator& operator++() {
      Deal();
      return *this;
    }
    void operator++(int) { Deal(); }
    friend bool operator==(const Enumerator& e, std::default_sentinel_t) { return !e._current; }

   private:
    friend class Shuffler;
    explicit Enumerator(Shuffler* owner) : _owner(owner) { Deal(); }
    void Deal() {
      if (_owner->pool.empty()) {
        _current.reset();
      } else {
        _current = _owner->PopRandomElement();
      }
    }
    Shuffler* _owner = nullptr;
    std::optional<T> _current;
  };

  Enumerator begin() {
    if (pool.empty()) PopulatePool();
    return Enumerator(this);
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  Platform::RandomSource& Random() { return _random ? *_random : _ownRandom; }

  std::vector<T> allItems;
  std::vector<T> pool;
  std::optional<T> last;
  Platform::RandomSource _ownRandom;
  Platform::RandomSource* _random = nullptr;  // borrowed; null: _ownRandom
};

}  // namespace Selvik::Tools::Extensions
