/*
 * Turns figure descriptions into template trees of scene objects, with one process-wide cache
 * behind every step. Load first looks for a live template under its path; failing that it reads
 * the description, hands it to Build and keeps the result. Build settles the controller, creates
 * the parts in listed order, and adds the animator and the pose bindings last, because the
 * bindings need parts that are already in place. FindPart and Mount work later on any finished
 * tree, found by name alone.
 */
#include "game/presentation/FigureFactory.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "game/presentation/FigurePose.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Rendering.h"

namespace Parvenza {
namespace {

using Platform::Mesh;
using Platform::SceneObject;
using Platform::Vector3;

using MeshKey = std::tuple<int, float, float, float, int>;

// Orders colours component by component so that they can key a map. The comparison is exact:
// alphas of 0.5 and 0.501 give two materials.
struct ColorKey {
  float r, g, b, a;
  bool operator<(const ColorKey& o) const { return std::tie(r, g, b, a) < std::tie(o.r, o.g, o.b, o.a); }
};

struct Caches {
  std::map<MeshKey, std::shared_ptr<const Mesh>> meshes;
  std::map<ColorKey, Platform::MaterialPtr> materials;
  std::map<std::string, std::shared_ptr<const Platform::AnimatorController>, std::less<>> controllers;
  // The transparent std::less<> lets Load search with a string_view without making a string. A
  // handle does not keep its object alive, so an entry can outlive its template and has to be
  // tested before use.
  std::map<std::string, Platform::Handle<SceneObject>, std::less<>> templates;
};

// A function-local static is made on first use, so a caller running during static initialisation
// still finds it ready.
Caches& Cache() {
  static Caches caches;
  return caches;
}

// A unit shape stretched to `size` (normals recomputed when the stretch is not uniform).
std::shared_ptr<Mesh> Stretched(std::shared_ptr<Mesh> mesh, Vector3 scale) {
  for (Vector3& v : mesh->vertices) v = Vector3::Scale(v, scale);
  // A uniform scale leaves the normals' directions as they were. A scale such as {1, 2, 1} tilts
  // slanted faces, and the old normals would then light them wrongly.
  if (!(scale.x == scale.y && scale.y == scale.z)) mesh->RecalculateNormals();
  return mesh;
}

std::shared_ptr<const Mesh> MeshFor(const FigurePart& part) {
  // The key leaves out name and colour, so parts that differ only in those share one mesh, which
  // carries the name of the part that was built first.
  const MeshKey key{static_cast<int>(part.mesh), part.size.x, part.size.y, part.size.z, part.segments};
  auto& meshes = Cache().meshes;
  if (auto found = meshes.find(key); found != meshes.end()) return found->second;

  const Vector3 size = part.size;
  const int segments = part.segments;
  // Half as many rings as segments, but at least two: 12 segments give 6 rings, while 3 would give
  // 1 and are raised to 2.
  const int rings = std::max(2, segments / 2);
  std::shared_ptr<Mesh> mesh;
  switch (part.mesh) {
    // Null tells Build to add neither filter nor renderer; the part is then a bare node, useful as
    // a pivot or socket.
    case FigureMesh::None: return nullptr;
    case FigureMesh::Box: mesh = Mesh::Box(size); break;
    // A radius of 0.5 makes the unit shape one wide, so the scale equals the full size: {2, 1, 1}
    // gives a sphere 2 wide, not 4.
    case FigureMesh::Sphere: mesh = Stretched(Mesh::Sphere(0.5f, segments, rings), size); break;
    case FigureMesh::Cylinder: mesh = Stretched(Mesh::Cylinder(0.5f, 1, segments), size); break;
    case FigureMesh::Cone: mesh = Stretched(Mesh::Cone(0.5f, 1, segments), size); break;
    case FigureMesh::Plane: mesh = Mesh::Plane(size.x, size.z); break;
    case FigureMesh::Capsule: {
      // Built round at the x width (a stretched unit capsule would squash its caps), then
      // stretched to the z depth.
      const float radius = size.x / 2;
      // Size {0.4, 1.8, 0.2} gives radius 0.2, height 1.8 and a z scale of 0.5, which brings the
      // depth from 0.4 to 0.2. A height below the width is raised to the width, since the two
      // round caps need that much. The width must not be zero, as it divides the depth.
      mesh = Stretched(Mesh::Capsule(radius, std::max(size.y, size.x), segments, rings), {1, 1, size.z / size.x});
      break;
    }
  }
  mesh->name = part.name;
  meshes.emplace(key, mesh);
  return mesh;
}

Platform::MaterialPtr MaterialFor(Platform::Color color) {
  const ColorKey key{color.r, color.g, color.b, color.a};
  auto& materials = Cache().materials;
  if (auto found = materials.find(key); found != materials.end()) return found->second;
  auto material = std::make_shared<Platform::Material>("Lit", color);
  if (color.a < 1) material->renderQueue = 3000;  // transparent parts draw after the opaque ones
  materials.emplace(key, material);
  return material;
}

std::shared_ptr<const Platform::AnimatorController> ControllerFor(const std::string& path) {
  auto& controllers = Cache().controllers;
  if (auto found = controllers.find(path); found != controllers.end()) return found->second;
  auto controller = Platform::AnimatorController::Load(path);
  // Only a successful load is kept, so a controller that failed is tried again at the next call.
  if (controller) controllers.emplace(path, controller);
  return controller;
}

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins when names repeat. The starting object itself is not compared.
SceneObject* FindInTree(const SceneObject& object, std::string_view name) {
  for (SceneObject* child : object.Children()) {
    if (child->Name() == name) return child;
    if (SceneObject* found = FindInTree(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

SceneObject* FigureFactory::Build(const FigureDescription& figure) {
  std::shared_ptr<const Platform::AnimatorController> controller;
  // The controller comes before any object is created, so a failed load leaves no half-built
  // template behind.
  if (!figure.controller.empty()) {
    controller = ControllerFor(figure.controller);
    if (!controller) {
      Platform::Log::Error("[Figure] \"" + figure.name + "\" plays the controller \"" + figure.controller +
                           "\", which cannot be loaded: the figure is not built.");
      return nullptr;
    }
  }

  SceneObject* root = SceneObject::CreateTemplate(figure.name);
  std::map<std::string, SceneObject*, std::less<>> parts;
  for (const FigurePart& part : figure.parts) {
    // Only parts created earlier in this loop can be found, so a parent must be listed before its
    // children; at() throws std::out_of_range for an unknown name.
    SceneObject* parent = part.parent.empty() ? root : parts.at(part.parent);
    SceneObject* object = SceneObject::Create(part.name, parent);
    object->Transform().SetLocalPosition(part.offset);
    object->Transform().SetLocalEulerAngles(part.rotation);
    if (auto mesh = MeshFor(part)) {
      object->AddComponent<Platform::MeshFilter>(mesh);
      object->AddComponent<Platform::MeshRenderer>(MaterialFor(part.color));
    }
    parts.emplace(part.name, object);
  }
  // The animator goes on the root beside the FigurePose, which looks for it on its own object.
  if (controller) root->AddComponent<Platform::Animator>(controller);
  // AddBinding records a part's current local pose as its rest pose, so this has to follow the
  // loop that sets offsets and rotations.
  if (!figure.bindings.empty()) {
    auto* pose = root->AddComponent<FigurePose>();
    for (const FigureBinding& binding : figure.bindings)
      pose->AddBinding(parts.at(binding.part), binding.channel, binding.rotate, binding.move);
  }
  return root;
}

SceneObject* FigureFactory::Load(std::string_view resourcePath) {
  auto& templates = Cache().templates;
  if (auto found = templates.find(resourcePath); found != templates.end() && found->second) return found->second.Get();

  std::string error;
  std::optional<FigureDescription> figure = FigureDescription::Load(resourcePath, &error);
  if (!figure) {
    Platform::Log::Error("[Figure] " + error + ".");
    return nullptr;
  }
  SceneObject* built = Build(*figure);
  // A plain emplace would leave a dead handle in place under this path, and the figure would be
  // rebuilt at every call.
  if (built) templates.insert_or_assign(std::string(resourcePath), Platform::Handle<SceneObject>(built));
  return built;
}

SceneObject* FigureFactory::FindPart(const SceneObject& figure, std::string_view partName) {
  return FindInTree(figure, partName);
}

// Both pointers are checked before anything is changed. Position and rotation are reset after the
// reparenting, because they are relative to the new parent; the child's scale is not reset here.
bool FigureFactory::Mount(SceneObject& figure, std::string_view partName, SceneObject* child) {
  SceneObject* part = FindPart(figure, partName);
  if (!part || !child) return false;
  child->SetParent(part, false);
  child->Transform().SetLocalPosition({});
  child->Transform().SetLocalRotation(Platform::Quaternion::Identity());
  return true;
}

// Template objects are forgotten, not deleted, and meshes or materials still held by a renderer
// live on through their shared pointers.
void FigureFactory::ClearCache() { Cache() = Caches{}; }

}  // namespace Parvenza
