#include "game/presentation/Rotator.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(Rotator, Rotator::kFullName);

void Rotator::Update() {
  auto& transform = Transform();
  // About the node's own axes: the turn is applied on the local side of its rotation.
  transform.SetLocalRotation(transform.LocalRotation() *
                             Platform::Quaternion::Euler(0, _y ? _speed : 0, _z ? _speed : 0));
}

}  // namespace Parvenza
