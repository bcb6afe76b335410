/*
 * Keeps the hash index of the key list in step with it: appending places one slot or rebuilds a
 * larger table, and removing rebuilds at the same size.
 */
#include "core/persistence/internal/CacheKeyList.h"

#include <algorithm>

namespace Selvik::Shell::internal {
namespace {

constexpr std::size_t kMinimumCapacity = 64;

}  // namespace

void CacheKeyList::Place(const Slot& slot) {
  const std::size_t mask = _slots.size() - 1;
  // The probe ends because the table is at most half full, so an empty slot exists.
  std::size_t i = slot.hash & mask;
  while (_slots[i].position != 0) i = (i + 1) & mask;
  _slots[i] = slot;
}

void CacheKeyList::Append(std::string_view key, const Probe& probe) {
  _keys.emplace_back(key);
  // Counts the key just added: the first makes 2 > 0 and gets 64 slots, the 33rd makes 66 > 64 and
  // gets 128. Rebuild places that key too, hence the return.
  if (_keys.size() * 2 > _slots.size()) {
    Rebuild(std::max(kMinimumCapacity, _slots.size() * 2));
    return;
  }
  Place(Slot{probe.hash, static_cast<std::uint32_t>(_keys.size()), static_cast<std::uint32_t>(key.size()),
             probe.first, probe.second});
}

void CacheKeyList::Rebuild(std::size_t capacity) {
  _slots.assign(capacity, Slot{});
  for (std::size_t i = 0; i < _keys.size(); ++i) {
    const Probe probe(_keys[i]);
    Place(Slot{probe.hash, static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(_keys[i].size()),
               probe.first, probe.second});
  }
}

bool CacheKeyList::Remove(std::string_view key) {
  const std::size_t slot = Find(key, Probe(key));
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
