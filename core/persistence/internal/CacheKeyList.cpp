#include "core/persistence/internal/CacheKeyList.h"

#include <algorithm>
#include <cstring>

namespace Selvik::Shell::internal {
namespace {

constexpr std::size_t kMinimumCapacity = 64;

std::uint64_t Mix(std::uint64_t x) {
  // The splitmix64 finaliser.
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// Equality of short keys without a call to memcmp, which costs as much as the rest of a lookup.
bool SameKey(const std::string& listed, std::string_view key) {
  if (listed.size() != key.size()) return false;
  const char* a = listed.data();
  const char* b = key.data();
  std::size_t size = key.size();
  for (; size >= 8; a += 8, b += 8, size -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; size > 0; ++a, ++b, --size)
    if (*a != *b) return false;
  return true;
}

}  // namespace

std::uint64_t CacheKeyList::Hash(std::string_view key) {
  const char* data = key.data();
  std::size_t size = key.size();
  std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ size;
  while (size >= 8) {
    std::uint64_t word;
    std::memcpy(&word, data, 8);
    hash = Mix(hash ^ word);
    data += 8;
    size -= 8;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, data, size);
  return Mix(hash ^ tail);
}

std::size_t CacheKeyList::Find(std::string_view key, std::uint64_t hash) const {
  if (_slots.empty()) return npos;
  const std::size_t mask = _slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = _slots[i];
    if (slot.position == 0) return npos;
    if (slot.hash == hash && SameKey(_keys[slot.position - 1], key)) return i;
  }
}

void CacheKeyList::Place(std::uint64_t hash, std::uint32_t position) {
  const std::size_t mask = _slots.size() - 1;
  std::size_t i = hash & mask;
  while (_slots[i].position != 0) i = (i + 1) & mask;
  _slots[i] = Slot{hash, position};
}

void CacheKeyList::Rebuild(std::size_t capacity) {
  _slots.assign(capacity, Slot{});
  for (std::size_t i = 0; i < _keys.size(); ++i) Place(Hash(_keys[i]), static_cast<std::uint32_t>(i + 1));
}

bool CacheKeyList::Add(std::string_view key) {
  const std::uint64_t hash = Hash(key);
  if (Find(key, hash) != npos) return false;
  _keys.emplace_back(key);
  if (_keys.size() * 2 > _slots.size()) {
    Rebuild(std::max(kMinimumCapacity, _slots.size() * 2));
  } else {
    Place(hash, static_cast<std::uint32_t>(_keys.size()));
  }
  return true;
}

bool CacheKeyList::Contains(std::string_view key) const { return Find(key, Hash(key)) != npos; }

bool CacheKeyList::Remove(std::string_view key) {
  const std::size_t slot = Find(key, Hash(key));
  if (slot == npos) return false;
  _keys.erase(_keys.begin() + (_slots[slot].position - 1));
  // Positions after it moved down by one: rebuilding is simpler than patching, and removal is rare.
  Rebuild(_slots.size());
  return true;
}

void CacheKeyList::Clear() {
  _keys.clear();
  _slots.clear();
}

}  // namespace Selvik::Shell::internal
