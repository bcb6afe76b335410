// MeshSwapper: a piece of scenery whose materials follow the biome: the world cup gives it the
// country's ground materials, the other races give it back its own. Meshes have one material
// slot, so a swapper shows one of the biome's ground materials: the turf (slot 0) or the edge
// (slot 1), as the chunks' ground parts do.
//
//   auto* hill = scenery->AddComponent<MeshSwapper>();
//   hill->_mainMesh = scenery->GetComponent<Platform::MeshRenderer>();
//   hill->_defaultMaterials = hill->_mainMesh->SharedMaterials();
//   hill->SetMat(countryGround);  // ... later: hill->SetDefault();
#pragma once

#include <span>
#include <vector>

#include "platform/Engine.h"
#include "platform/Rendering.h"

namespace Parvenza::Map {

class MeshSwapper : public Platform::Component {
 public:
  MeshSwapper() = default;
  MeshSwapper(const MeshSwapper& other) = default;

  // Editor data.
  Platform::Handle<Platform::Renderer> _mainMesh;
  std::vector<Platform::MaterialPtr> _defaultMaterials;
  int _materialSlot = 0;  // which of the biome's ground materials it shows

  // The renderer shows materials[_materialSlot] (the last one when the list is shorter; nothing
  // for an empty list or without a renderer).
  void SetMat(std::span<const Platform::MaterialPtr> materials);
  // Back to _defaultMaterials.
  void SetDefault();

  void RemapReferences(const Platform::CloneMap& map) override;
};

}  // namespace Parvenza::Map
