// Internal to core/persistence: the typed layer's list of written keys, in the order first
// written, with a membership test cheap enough for every write (the typed writes are measured
// against the bare preferences write, which costs about 40 ns).
//
//   internal::CacheKeyList list;
//   if (list.Add("level")) markChanged();      // false: already listed
//   list.Remove("level");                      // rare: rebuilds the index
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Selvik::Shell::internal {

class CacheKeyList {
 public:
  // Appends the key unless listed; true when it was appended.
  bool Add(std::string_view key) {
    const Probe probe(key);
    if (Find(key, probe) != npos) return false;
    Append(key, probe);
    return true;
  }
  bool Contains(std::string_view key) const { return Find(key, Probe(key)) != npos; }
  // Removes the key; true when it was listed. Costs a pass over the list.
  bool Remove(std::string_view key);
  void Clear();
  const std::vector<std::string>& Keys() const { return _keys; }

  // A fast 64-bit hash of short keys (not meant to resist chosen collisions: keys are ours).
  static std::uint64_t Hash(std::string_view key) { return Probe(key).hash; }

 private:
  // A key's hash and, for keys of up to 16 bytes, two words that tell it from any other key of
  // its length: such keys are compared in the slot itself, without reaching for the listed
  // string (another cache line, and a byte loop). Words are read with loads that may overlap,
  // never copied byte by byte: byte stores followed by a word load stall the load for longer
  // than the rest of a lookup takes.
  struct Probe {
    explicit Probe(std::string_view key);
    std::uint64_t hash;
    std::uint64_t first = 0, second = 0;  // for keys of up to 16 bytes
  };

  // Open addressing with linear probing over a power-of-two table kept at most half full; each
  // slot holds the key's hash, its size, its words when short, and 1 + its position in _keys
  // (0: empty). A std::unordered_set costs a node hop, a modulo and often a string compare per
  // lookup: about 3x this.
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t position = 0;
    std::uint32_t size = 0;
    std::uint64_t first = 0, second = 0;
  };
  static constexpr std::size_t kInlineBytes = 16;

  static std::uint64_t Word(const char* data, std::size_t size);
  static std::uint64_t Mix(std::uint64_t x) {
    // The splitmix64 finaliser.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
  }

  std::size_t Find(std::string_view key, const Probe& probe) const {  // slot, or npos
    if (_slots.empty()) return npos;
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = probe.hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = _slots[i];
      if (slot.position == 0) return npos;
      if (slot.hash != probe.hash || slot.size != key.size()) continue;
      if (key.size() <= kInlineBytes ? slot.first == probe.first && slot.second == probe.second
                                     : _keys[slot.position - 1] == key)
        return i;
    }
  }
  void Append(std::string_view key, const Probe& probe);
  void Place(const Slot& slot);
  void Rebuild(std::size_t capacity);

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::vector<std::string> _keys;
  std::vector<Slot> _slots;
};

// The size (at most 8) bytes at data as one word, a one-to-one function of them for each size.
inline std::uint64_t CacheKeyList::Word(const char* data, std::size_t size) {
  std::uint64_t word = 0;
  if (size == 8) {
    std::memcpy(&word, data, 8);
  } else if (size >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, data, 4);
    std::memcpy(&last, data + size - 4, 4);
    word = first | (static_cast<std::uint64_t>(last) << 32);
  } else if (size > 0) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])); };
    word = byte(0) | (byte(size / 2) << 8) | (byte(size - 1) << 16);
  }
  return word;
}

inline CacheKeyList::Probe::Probe(std::string_view key) {
  const char* data = key.data();
  std::size_t size = key.size();
  if (size <= kInlineBytes) {
    first = Word(data, size < 8 ? size : 8);
    second = size > 8 ? Word(data + 8, size - 8) : 0;
    // One multiply deep: the hash is on the path of every typed write. The xor-shifts carry the
    // high bytes (where short keys like "level_1", "level_2" differ) into the low bits the
    // table is indexed by.
    std::uint64_t x = first ^ (second * 0xc2b2ae3d27d4eb4fULL) ^ size;
    x ^= x >> 32;
    x *= 0x9e3779b97f4a7c15ULL;
    x ^= x >> 29;
    hash = x;
    return;
  }
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ size;
  for (; size >= 8; data += 8, size -= 8) {
    std::uint64_t word;
    std::memcpy(&word, data, 8);
    h = Mix(h ^ word);
  }
  hash = Mix(h ^ Word(data, size));
}

}  // namespace Selvik::Shell::internal
