/*
 * Creates scene objects and templates, links them into trees and attaches components. An object
 * sits in one owning list, either its parent's children or the engine's roots or templates, and
 * SetParent moves it between lists. Templates and scene objects form separate worlds that may not
 * mix. Changes to activity or parent end in RefreshActive, which must find the new links in place.
 */
#include "platform/SceneObject.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/engine/EngineCore.h"

namespace Platform {

using Detail::Core;

SceneObject::SceneObject(std::string name, World world) : Object(std::move(name)), _world(world) {}

// Children and components are deleted by the engine (EngineCore::DeleteTree), after their
// OnDestroy, never by this destructor.
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
  auto& core = Core();
  // A child takes its parent's world, so what is created under a template is part of that
  // template.
  World world = parent ? parent->_world : World::Scene;
  auto* object = new SceneObject(std::move(name), world);
  object->_parent = parent;
  core.Container(parent, world).push_back(object);
  core.RefreshActive(object);
  return object;
}

SceneObject* SceneObject::CreateTemplate(std::string name) {
  auto* object = new SceneObject(std::move(name), World::Template);
  Core().templates.push_back(object);
  return object;
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error(fmt::format("[Engine] Layer {} refused for '{}': a layer is 0 to {}; it stays {}.",
                           layer, Name(), kLayerCount - 1, _layer));
    return;
  }
  _layer = layer;
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  ++Detail::g_layoutEpoch;
  Core().RefreshActive(this);
}

bool SceneObject::IsKeptAcrossLoads() const {
  if (_world != World::Scene) return false;
  // Only the root's mark counts, so an object moved under another root follows that root.
  const SceneObject* root = this;
  while (root->_parent) root = root->_parent;
  return root->_keptAcrossLoads;
}

bool SceneObject::ActiveForLookup() const {
  if (_world == World::Scene) return _activeInHierarchy;
  // Outside the scene the answer is worked out by walking up: one ancestor that is switched off or
  // being destroyed makes it false.
  for (const SceneObject* o = this; o; o = o->_parent)
    if (!o->_activeSelf || o->_destroying) return false;
  return true;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == _parent) return;
  if (_destroying || (parent && parent->_destroying)) {
    Log::Error(fmt::format("[Engine] SetParent of '{}' refused: it or its new parent is being "
                           "destroyed.",
                           Name()));
    return;
  }
  // Meeting this object on the way up means the move would close a loop, and walks such as Root()
  // would then never end.
  for (const SceneObject* p = parent; p; p = p->_parent) {
    if (p == this) {
      Log::Error(fmt::format("[Engine] SetParent of '{}' refused: '{}' is inside its own subtree.",
                             Name(), parent->Name()));
      return;
    }
  }
  if (parent && parent->_world != _world) {
    Log::Error(fmt::format("[Engine] SetParent of '{}' refused: a template and the scene do not "
                           "mix; use Instantiate to bring a template into the scene.",
                           Name()));
    return;
  }
  // Read before Unlink, while the old parent still determines the world pose.
  Vector3 position = _transform.Position();
  Quaternion rotation = _transform.Rotation();
  Vector3 scale = _transform.LossyScale();
  auto& core = Core();
  core.Unlink(this);
  _parent = parent;
  core.Container(parent, _world).push_back(this);
  ++Detail::g_transformEpoch;
  ++Detail::g_hierarchyEpoch;
  if (keepWorldPose) {
    _transform.SetPosition(position);
    _transform.SetRotation(rotation);
    Vector3 parentScale = parent ? parent->_transform.LossyScale() : Vector3::One();
    // A world scale of 6 under a parent scale of 2 gives a local 3. A parent axis of 0 gives 0
    // instead of infinity or NaN.
    auto divide = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    _transform.SetLocalScale(
        {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
  }
  // Comes last, so that whatever it sets off sees the final parent and pose.
  core.RefreshActive(this);
}

SceneObject* SceneObject::Root() {
  SceneObject* root = this;
  while (root->_parent) root = root->_parent;
  return root;
}

// Takes one name per level: "arm/hand" looks for "arm" among the children, then "hand" below it.
// The first child with a matching name is final, even if a later one of the same name holds the
// rest of the path. An empty path gives null, and "arm/" finds the same as "arm".
SceneObject* SceneObject::FindChild(std::string_view nameOrPath) const {
  const SceneObject* current = this;
  while (!nameOrPath.empty()) {
    std::size_t slash = nameOrPath.find('/');
    std::string_view name = nameOrPath.substr(0, slash);
    nameOrPath = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (const SceneObject* child : current->_children) {
      if (child->Name() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return current == this ? nullptr : const_cast<SceneObject*>(current);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component,
                                     const ComponentTraits& traits) {
  if (!component) return nullptr;
  // Ownership passes from the unique_ptr to the object's list; the engine deletes the component
  // later.
  Component* c = component.release();
  c->_owner = this;
  c->_callbacks = traits.callbacks;
  if (traits.clone) c->_clone = traits.clone;
  _components.push_back(c);
  ++Detail::g_layoutEpoch;
  // Attach runs once the owner, callbacks and list entry are set, so it gets a component that is
  // fully linked.
  Core().Attach(this, c);
  return c;
}

}  // namespace Platform
