#include "game/presentation/LookAt.h"

#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "platform/TypeRegistry.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(LookAt, LookAt::kFullName);

void LookAt::LateUpdate() {
  Platform::Camera* camera = Platform::Camera::Main();
  if (!camera) return;
  auto& transform = Transform();
  const Platform::Vector3 toCamera = camera->Owner()->Transform().Position() - transform.Position();
  if (toCamera.SqrMagnitude() < 1e-12f) return;
  transform.SetRotation(Platform::YawOnly(Platform::Quaternion::LookRotation(toCamera)));
}

}  // namespace Parvenza
