/*
 * Keeps the list of enabled renderers and works out a mesh renderer's mesh and world box. OnEnable
 * appends to one shared list of handles, OnDisable and the destructor take entries out, and
 * Enabled drops dead handles before handing out plain pointers. A derived renderer that overrides
 * OnEnable or OnDisable has to call the base one, or it goes missing from the list or lingers in
 * it.
 */
#include "platform/scene3d/Renderer.h"

#include <algorithm>
#include <limits>

#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace Platform {

namespace {
// Handles, because a test reset deletes objects without OnDisable. Never destroyed: renderers
// still in the scene at exit are deleted by the engine's own static teardown, which may run after
// this list's would have.
std::vector<Handle<Renderer>>& EnabledList() {
  static auto* list = new std::vector<Handle<Renderer>>;
  return *list;
}
}  // namespace

Renderer::~Renderer() {
  auto& list = EnabledList();
  std::erase_if(list, [this](const Handle<Renderer>& h) { return !h || h.Get() == this; });
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
  if (_materials.empty())
    _materials.push_back(std::move(material));
  else
    _materials.front() = std::move(material);
}

MaterialPtr Renderer::InstanceMaterial() {
  if (_materials.empty() || !_materials.front()) return nullptr;
  // A count of 1 means only this slot holds the material, so it is handed out as it is. Otherwise
  // a copy takes the slot; its texture properties still point to the same textures.
  if (_materials.front().use_count() > 1) _materials.front() = std::make_shared<Material>(*_materials.front());
  return _materials.front();
}

std::vector<Renderer*> Renderer::Enabled() {
  auto& list = EnabledList();
  std::erase_if(list, [](const Handle<Renderer>& h) { return !h; });
  // A snapshot: enabling or disabling renderers during a walk does not disturb it, but its
  // pointers do not notice a deletion.
  std::vector<Renderer*> out;
  out.reserve(list.size());
  for (auto& h : list) out.push_back(h.Get());
  return out;
}

void Renderer::OnEnable() { EnabledList().push_back(this); }

void Renderer::OnDisable() {
  std::erase_if(EnabledList(), [this](const Handle<Renderer>& h) { return !h || h.Get() == this; });
}

std::shared_ptr<const Mesh> MeshRenderer::SharedMesh() const {
  auto* filter = GetComponent<MeshFilter>();
  return filter ? filter->SharedMesh() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
  auto mesh = SharedMesh();
  if (!mesh || !Owner()) return {};
  Bounds local = mesh->GetBounds();
  const auto& t = Owner()->Transform();
  float inf = std::numeric_limits<float>::max();
  Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  // Bits 0, 1 and 2 of the counter pick the sign on x, y and z: corner 5 is +x, -y, +z. Rotation
  // can make any corner the outermost, so all eight are transformed.
  for (int corner = 0; corner < 8; ++corner) {
    Vector3 c = local.center + Vector3{corner & 1 ? local.extents.x : -local.extents.x,
                                       corner & 2 ? local.extents.y : -local.extents.y,
                                       corner & 4 ? local.extents.z : -local.extents.z};
    Vector3 w = t.TransformPoint(c);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace Platform
