/*
 * Sets the owner's active state once, at creation, from the staff check's answer; nothing here
 * updates it afterwards.
 */
#include "core/tools/IsSelvikerToggler.h"

#include "core/tools/SelvikerChecker.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Tools {

PLATFORM_REGISTER_COMPONENT(IsSelvikerToggler, IsSelvikerToggler::kFullName);

void IsSelvikerToggler::OnCreate() { Owner()->SetActive(SelvikerChecker::IsSelviker("")); }

}  // namespace Selvik::Tools
