/*
 * Plays the effect of a completed hole when one is set, and carries its handle over to cloned
 * objects.
 */
#include "game/course/HoleBehaviour.h"

#include "platform/TypeRegistry.h"

namespace Parvenza::Map {

PLATFORM_REGISTER_COMPONENT(HoleBehaviour, "Parvenza.Map.HoleBehaviour");

void HoleBehaviour::Hit() {
  if (_onHitFx) _onHitFx->Play();
}

void HoleBehaviour::RemapReferences(const Platform::CloneMap& map) { map.Remap(_onHitFx); }

}  // namespace Parvenza::Map
