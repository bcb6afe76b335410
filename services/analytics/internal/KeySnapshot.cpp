/*
 * Lends out copies of a map's keys in shared slots, with the lock travelling inside the Lease. A
 * thread that still holds a Lease must not call Copy on the same snapshot again.
 */
#include "services/analytics/internal/KeySnapshot.h"

#include <stdexcept>

namespace Selvik::Services::ExternalServices::Analytics::internal {

// This body runs before the members are destroyed, so the slots are cleared while _lock is still
// held.
KeySnapshot::Lease::~Lease() {
  for (std::size_t i = 0; i < _count; ++i) _owner->_slots[i].clear();
}

KeySnapshot::Lease KeySnapshot::Copy(const ParameterMap& parameters) {
  std::unique_lock lock(_mutex);
  if (parameters.size() > kCapacity)
    throw std::length_error("the event holds " + std::to_string(parameters.size()) + " parameters, at most " +
                            std::to_string(kCapacity) + " can be sent");
  std::size_t count = 0;
  for (const auto& entry : parameters) _slots[count++].assign(entry.first);
  return Lease(*this, std::move(lock), count);
}

}  // namespace Selvik::Services::ExternalServices::Analytics::internal
