// Renderer: what draws something of the scene: its materials, whether it casts and receives
// shadows, and its sorting. MeshRenderer draws the mesh of its object's MeshFilter;
// ParticleSystem and TrailRenderer are renderers too. The window's renderer walks
// Renderer::Enabled() each frame; its object's layer decides which cameras see it.
//
//   auto* filter = chunk->AddComponent<Platform::MeshFilter>(Platform::Mesh::Box({4, 1, 8}));
//   auto* renderer = chunk->AddComponent<Platform::MeshRenderer>();
//   renderer->SetSharedMaterials({groundTop, groundSide});   // one per sub-mesh slot
#pragma once

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/Mesh.h"

namespace Platform {

class Renderer : public Component {
 public:
  ~Renderer() override;

  // The first material (nullptr without one).
  MaterialPtr SharedMaterial() const { return _materials.empty() ? nullptr : _materials.front(); }
  void SetSharedMaterial(MaterialPtr material);
  const std::vector<MaterialPtr>& SharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials) { _materials = std::move(materials); }
  // This renderer's own copy of its first material, made on first use (so a tint does not
  // reach the other renderers sharing it).
  MaterialPtr InstanceMaterial();

  bool CastShadows() const { return _castShadows; }
  void SetCastShadows(bool cast) { _castShadows = cast; }
  bool ReceiveShadows() const { return _receiveShadows; }
  void SetReceiveShadows(bool receive) { _receiveShadows = receive; }
  // Higher is drawn later among renderers of the same material queue.
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  // The enabled renderers on active objects, in the order they were enabled.
  static std::vector<Renderer*> Enabled();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Renderer() = default;
  Renderer(const Renderer& other) = default;

 private:
  std::vector<MaterialPtr> _materials;
  bool _castShadows = true;
  bool _receiveShadows = true;
  int _sortingOrder = 0;
};

class MeshFilter final : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<const Mesh> mesh) : _mesh(std::move(mesh)) {}
  const std::shared_ptr<const Mesh>& SharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }

 private:
  std::shared_ptr<const Mesh> _mesh;
};

class MeshRenderer final : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(MaterialPtr material) { SetSharedMaterial(std::move(material)); }
  // The mesh of the MeshFilter on the same object, nullptr without one.
  std::shared_ptr<const Mesh> SharedMesh() const;
  // The mesh's bounds in world space (an axis-aligned box around the transformed box).
  Bounds WorldBounds() const;
};

}  // namespace Platform
