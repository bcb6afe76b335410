// KeySnapshot: one process-wide array of 64 key slots, taken under its lock to walk a parameter
// map's keys while the map is edited. The slots keep their capacity from use to use, so taking a
// snapshot allocates nothing once the keys have been seen.
//
//   static KeySnapshot snapshot;
//   KeySnapshot::Lease keys = snapshot.Copy(parameters);   // throws std::length_error over 64
//   for (std::size_t i = 0; i < keys.size(); ++i) Rename(parameters, keys[i]);
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string>

#include "services/analytics/ParameterMap.h"

namespace Selvik::Services::ExternalServices::Analytics::internal {

class KeySnapshot {
 public:
  static constexpr std::size_t kCapacity = 64;

  // The copied keys; holds the lock until destroyed, then clears the slots it used.
  class Lease {
   public:
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();

    std::size_t size() const { return _count; }
    const std::string& operator[](std::size_t index) const { return _owner->_slots[index]; }

   private:
    friend class KeySnapshot;
    Lease(KeySnapshot& owner, std::unique_lock<std::mutex> lock, std::size_t count)
        : _owner(&owner), _lock(std::move(lock)), _count(count) {}

    KeySnapshot* _owner;
    std::unique_lock<std::mutex> _lock;
    std::size_t _count;
  };

  // Copies the map's keys, in map order, under the lock. A map of more than kCapacity keys
  // throws std::length_error; nothing is copied and the lock is released.
  Lease Copy(const ParameterMap& parameters);

 private:
  std::mutex _mutex;
  std::array<std::string, kCapacity> _slots;
};

}  // namespace Selvik::Services::ExternalServices::Analytics::internal
