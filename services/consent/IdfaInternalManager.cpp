/*
 * Registers the concrete bridge as a component under its full name.
 */
#include "services/consent/IdfaInternalManager.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Selvik::IDFA {

PLATFORM_REGISTER_COMPONENT(IdfaInternalManager, IdfaInternalManager::kFullName);

}  // namespace Selvik::IDFA
