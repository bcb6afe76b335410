#include "game/glue/LocationChangerFakeConsoleCommand.h"

#include "core/persistence/DataCache.h"
#include "game/glue/LocationManager.h"

namespace Parvenza {

void LocationChangerFakeConsoleCommand::Execute() {
  // Lifetime -1: never expires; not kept at logout.
  Selvik::Shell::DataCache::CacheValue(LocationManager::kCacheKey, Platform::JsonNode(SetInSelectedCountry), -1);
}

}  // namespace Parvenza
