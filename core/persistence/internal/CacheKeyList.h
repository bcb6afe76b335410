// Internal to core/persistence: the typed layer's list of written keys, in the order first
// written, with a membership test cheap enough for every write (the typed writes are measured
// against the bare preferences write, which costs about 60 ns).
//
//   internal::CacheKeyList list;
//   if (list.Add("level")) markChanged();      // false: already listed
//   list.Remove("level");                      // rare: rebuilds the index
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Selvik::Shell::internal {

class CacheKeyList {
 public:
  // Appends the key unless listed; true when it was appended.
  bool Add(std::string_view key);
  bool Contains(std::string_view key) const;
  // Removes the key; true when it was listed. Costs a pass over the list.
  bool Remove(std::string_view key);
  void Clear();
  const std::vector<std::string>& Keys() const { return _keys; }

  // A fast 64-bit hash of short keys (not meant to resist chosen collisions: keys are ours).
  static std::uint64_t Hash(std::string_view key);

 private:
  // Open addressing with linear probing over a power-of-two table kept at most half full; each
  // slot holds the key's hash and 1 + its position in _keys (0: empty). A std::unordered_set
  // costs a node hop, a modulo and often a string compare per lookup: about 3x this.
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t position = 0;
  };

  std::size_t Find(std::string_view key, std::uint64_t hash) const;  // slot, or npos
  void Place(std::uint64_t hash, std::uint32_t position);
  void Rebuild(std::size_t capacity);

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::vector<std::string> _keys;
  std::vector<Slot> _slots;
};

}  // namespace Selvik::Shell::internal
