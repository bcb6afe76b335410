/*
 * Moves entries with reserved keys to a prefixed key, in place. The loop walks a copy of the keys
 * because it erases from and inserts into the map as it goes, so entries it adds are not visited.
 */
#include "services/analytics/EventParametersKeys.h"

#include <algorithm>
#include <string>

#include "services/analytics/internal/KeySnapshot.h"

namespace Selvik::Services::ExternalServices::Analytics {
namespace {

// The key snapshot of RenameForbiddenKeys; the center has its own, and the two never nest.
internal::KeySnapshot& ParameterKeys() {
  static internal::KeySnapshot snapshot;
  return snapshot;
}

}  // namespace

void EventParametersKeys::RenameForbiddenKeys(std::string_view eventName, ParameterMap& parameters,
                                              std::span<const std::string_view> reservedKeys) {
  if (parameters.empty()) return;
  internal::KeySnapshot::Lease keys = ParameterKeys().Copy(parameters);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& key = keys[i];
    if (std::find(reservedKeys.begin(), reservedKeys.end(), key) == reservedKeys.end()) continue;
    auto found = parameters.find(key);
    if (found == parameters.end()) continue;
    // Moved out before the erase destroys the entry; the key itself comes from the snapshot.
    ParameterValue value = std::move(found->second);
    parameters.erase(key);
    // With {"id": 1, "custom_id": 2} and only "id" reserved, the result is {"custom_id": 1}.
    parameters.insert_or_assign("custom_" + key, std::move(value));
  }
}

}  // namespace Selvik::Services::ExternalServices::Analytics
