/*
 * Switches a renderer between one material picked from a given list and its own stored materials.
 */
#include "game/course/MeshSwapper.h"

#include <algorithm>

#include "platform/TypeRegistry.h"

namespace Parvenza::Map {

PLATFORM_REGISTER_COMPONENT(MeshSwapper, "Parvenza.Map.MeshSwapper");

void MeshSwapper::SetMat(std::span<const Platform::MaterialPtr> materials) {
  if (!_mainMesh || materials.empty()) return;
  // The slot is held inside the list: -1 becomes 0, and slot 1 of a one-element list becomes 0.
  // The empty list was turned away above, so size() - 1 cannot wrap.
  const std::size_t slot = std::min<std::size_t>(std::max(_materialSlot, 0), materials.size() - 1);
  _mainMesh->SetSharedMaterials({materials[slot]});
}

void MeshSwapper::SetDefault() {
  if (_mainMesh) _mainMesh->SetSharedMaterials(_defaultMaterials);
}

void MeshSwapper::RemapReferences(const Platform::CloneMap& map) { map.Remap(_mainMesh); }

}  // namespace Parvenza::Map
