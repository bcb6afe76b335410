// SceneObject: a node of the scene: name, tag, layer, hide flags, active flag, parent and
// children, a Transform, and components. Scene objects are owned by the scene: create them
// with Create, end them with Platform::Destroy, hold them across frames with Handle<T>.
//
//   auto* car = Platform::SceneObject::Create("Car");
//   auto* wheel = Platform::SceneObject::Create("Wheel", car);
//   auto* spin = wheel->AddComponent<Spinner>(2.0f);   // constructor arguments
//
// Templates: CreateTemplate makes the root of a tree that is not part of the scene: it is
// never active in the hierarchy, never updated and never found by Find*; children created
// under it belong to it. Platform::Instantiate clones a template (or any object) into the scene.
//
// Pointers returned here stay valid until the object is destroyed, at the end of the frame
// of its Destroy; the reference returned by Children() and Components() is valid until the
// hierarchy or the components of that object next change: copy it to iterate while changing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace Platform {

// The engine's hide-flag values (bits).
struct HideFlag {
  static constexpr int None = 0;
  static constexpr int HideInHierarchy = 1;
  static constexpr int HideInInspector = 2;
  static constexpr int DontSaveInEditor = 4;
  static constexpr int NotEditable = 8;
  static constexpr int DontSaveInBuild = 16;
  static constexpr int DontUnloadUnusedAsset = 32;
  static constexpr int DontSave = 52;
  static constexpr int HideAndDontSave = 61;
};

class SceneObject final : public Object {
 public:
  static constexpr const char* kUntagged = "Untagged";
  static constexpr int kLayerCount = 32;

  // A new active object in the scene, as a root or under parent (in the parent's template
  // when the parent belongs to one). Its local pose is the identity.
  static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
  // The root of a new template tree.
  static SceneObject* CreateTemplate(std::string name);

  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }

  // 0 to 31; another value is refused with an error.
  int Layer() const { return _layer; }
  void SetLayer(int layer);

  // HideFlag bits: data for tools (inspector, hierarchy views); the engine does not act on them.
  int HideFlags() const { return _hideFlags; }
  void SetHideFlags(int flags) { _hideFlags = flags; }

  // Activation runs OnCreate/OnEnable on the components that become active, deactivation
  // runs OnDisable and stops their routines, down the whole subtree.
  void SetActive(bool active);
  bool ActiveSelf() const { return _activeSelf; }
  // Active itself and every parent, in the scene and not being destroyed.
  bool ActiveInHierarchy() const { return _activeInHierarchy; }

  bool IsTemplate() const { return _world == World::Template; }
  // Whether its tree survives Engine::LoadScene (see KeepAcrossLoads).
  bool IsKeptAcrossLoads() const;

  // Moves the object under parent (nullptr: to the roots). keepWorldPose keeps its world
  // position, rotation and scale; otherwise its local values stay. Refused with an error for
  // a parent inside its own subtree, across scene and template, or while being destroyed.
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  SceneObject* Parent() const { return _parent; }
  const std::vector<SceneObject*>& Children() const { return _children; }
  // The top of its tree.
  SceneObject* Root();
  // The first child with this name, or a path of names separated by '/' ("Body/Arm/Hand");
  // inactive children included. nullptr when there is none.
  SceneObject* FindChild(std::string_view nameOrPath) const;

  Platform::Transform& Transform() { return _transform; }
  const Platform::Transform& Transform() const { return _transform; }

  // Constructs a T with args and attaches it (OnCreate/OnEnable at once when the object is
  // active; Start at the next start pass).
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a Component");
    static constexpr ComponentTraits traits = ComponentTraits::Of<T>();
    return static_cast<T*>(
        AddComponent(std::make_unique<T>(std::forward<Args>(args)...), traits));
  }
  // Attaches a component made elsewhere (a factory by type name). Without traits every
  // per-frame callback is called and cloning goes through the component's virtual Clone.
  Component* AddComponent(std::unique_ptr<Component> component, const ComponentTraits& traits = {});

  // Lookups by type, in the order the components were added; T may be any interface
  // (dynamic_cast). Components waiting for destruction at the end of the frame are included.
  template <class T>
  T* GetComponent() const {
    for (Component* c : _components)
      if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (Component* c : _components)
      if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    return found;
  }
  // This object first, then its descendants depth first. Without includeInactive, objects
  // that are inactive themselves or under an inactive parent are skipped (for a template
  // tree: judged by the active flags alone).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitTree(includeInactive, [&](Component* c) {
      found = dynamic_cast<T*>(c);
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    VisitTree(includeInactive, [&](Component* c) {
      if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
      return true;
    });
    return found;
  }
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<Component*>& Components() const { return _components; }

 private:
  friend struct Detail::EngineCore;
  enum class World : std::uint8_t { Scene, Template, Detached };

  SceneObject(std::string name, World world);
  ~SceneObject() override;

  // Calls visit on every component of the subtree (see GetComponentInChildren) until it
  // returns false.
  template <class Visit>
  void VisitTree(bool includeInactive, Visit&& visit) const {
    if (!includeInactive && !ActiveForLookup()) return;
    VisitSubtree(includeInactive, visit);
  }
  template <class Visit>
  bool VisitSubtree(bool includeInactive, Visit& visit) const {
    for (Component* c : _components)
      if (!visit(c)) return false;
    for (const SceneObject* child : _children) {
      if (!includeInactive && (!child->_activeSelf || child->_destroying)) continue;
      if (!child->VisitSubtree(includeInactive, visit)) return false;
    }
    return true;
  }
  // Active in the hierarchy; for a template, active itself and every parent.
  bool ActiveForLookup() const;

  Platform::Transform _transform{this};
  std::string _tag = kUntagged;
  SceneObject* _parent = nullptr;
  std::vector<SceneObject*> _children;     // owned
  std::vector<Component*> _components;     // owned
  int _layer = 0;
  int _hideFlags = 0;
  World _world;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _keptAcrossLoads = false;  // read on roots only
  bool _destroyQueued = false;
  bool _destroying = false;
};

template <class T>
T* Component::GetComponent() const {
  return _owner ? _owner->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return _owner ? _owner->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _owner ? _owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}

}  // namespace Platform
