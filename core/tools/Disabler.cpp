/*
 * Destroys the owning object at creation unless showOnAndroid was set beforehand; the other two
 * flags are registered as members but do not affect this.
 */
#include "core/tools/Disabler.h"

#include "platform/TypeRegistry.h"

namespace Selvik::Tools::Extensions {

PLATFORM_REGISTER_COMPONENT(Disabler, "Selvik.Tools.Extensions.Disabler")
    .Member("showOnIOS", &Disabler::showOnIOS)
    .Member("showOnAndroid", &Disabler::showOnAndroid)
    .Member("showOnWebGL", &Disabler::showOnWebGL);

void Disabler::OnCreate() {
  if (!showOnAndroid) Platform::Destroy(Owner());
}

}  // namespace Selvik::Tools::Extensions
