/*
 * Registers the component and turns it each frame through the transform pointer cached in
 * OnCreate, which must run before Update.
 */
#include "core/tools/UIRotator.h"

#include "platform/TypeRegistry.h"

namespace Selvik::Tools::Extensions {

PLATFORM_REGISTER_COMPONENT(UIRotator, "Selvik.Tools.Extensions.UIRotator")
    .Member("rotationSpeed", &UIRotator::rotationSpeed);

void UIRotator::Update() {
  // At 180 degrees a second, a 0.02 s frame adds 3.6 degrees.
  const float seconds = static_cast<float>(Platform::Time::DeltaTime());
  t->SetRotation(Platform::Quaternion::Euler(t->EulerAngles() + rotationSpeed * seconds));
}

}  // namespace Selvik::Tools::Extensions
