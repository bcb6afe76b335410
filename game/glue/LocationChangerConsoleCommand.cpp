/*
 * Drops only the stored answer; a LocationManager that has already decided keeps its own.
 */
#include "game/glue/LocationChangerConsoleCommand.h"

#include "core/persistence/DataCache.h"
#include "game/glue/LocationManager.h"

namespace Parvenza {

void LocationChangerConsoleCommand::Execute() { Selvik::Shell::DataCache::RemoveOne(LocationManager::kCacheKey); }

}  // namespace Parvenza
