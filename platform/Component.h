// Component: behaviour attached to a scene object. The frame loop calls its virtual callbacks
// while it is active (its object active in the hierarchy) and enabled; it owns the routines
// started on it.
//
//   class Spinner : public Platform::Component {
//    public: void Update() override { Transform().SetLocalRotation(...); }
//   };
//   auto* spinner = Platform::SceneObject::Create("Wheel")->AddComponent<Spinner>();
//
// Life cycle: OnCreate runs once, when the component is added to an active object, otherwise
// at its object's first activation (also for a disabled component). OnEnable/OnDisable follow
// every change of IsActiveAndEnabled. Start runs once, before the first Update (or
// FixedUpdate), at the next start pass of the frame loop. OnDestroy runs at destruction when
// OnCreate has run. A constructor runs before the component has an owner: set-up that needs
// the owner belongs in OnCreate.
//
// Focus, pause and quit callbacks reach only active and enabled components. An exception
// thrown by any callback is caught, logged as an error naming the component, and the frame
// goes on.
//
// Cloning (Instantiate): AddComponent<T> makes T cloneable through its copy constructor, for
// free. The engine's own state is not copied (a clone starts fresh: no routines, not started).
// A component whose copy constructor is deleted cannot be cloned: Instantiate logs an error and
// the clone goes without it. A component holding move-only members (std::unique_ptr in a
// container) must delete or write its copy constructor. References inside the cloned tree are
// remapped in RemapReferences, called on each clone before it enters the scene.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/CloneMap.h"
#include "platform/Object.h"
#include "platform/Routines.h"

namespace Platform {

class Collider;
class Component;
class SceneObject;
class Transform;
struct Collision;

namespace Detail {
enum CallbackBit : std::uint8_t {
  kUpdateBit = 1,
  kLateUpdateBit = 2,
  kFixedUpdateBit = 4,
  kAllCallbackBits = 7,
};
// A type that does not override a per-frame callback is left out of that pass. A callback that
// cannot be named from here (overridden as protected or private) counts as overridden.
template <class T>
constexpr bool kKeepsBaseUpdate = requires {
  { &T::Update } -> std::same_as<void (Component::*)()>;
};
template <class T>
constexpr bool kKeepsBaseLateUpdate = requires {
  { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
};
template <class T>
constexpr bool kKeepsBaseFixedUpdate = requires {
  { &T::FixedUpdate } -> std::same_as<void (Component::*)()>;
};
}  // namespace Detail

// What the engine knows of a component type: which per-frame passes it needs and how to copy
// it. AddComponent<T> fills it; a type-erased factory can pass ComponentTraits::Of<T>().
struct ComponentTraits {
  std::uint8_t callbacks = Detail::kAllCallbackBits;
  Component* (*clone)(const Component&) = nullptr;

  template <class T>
  static constexpr ComponentTraits Of();
};

class Component : public Object {
 public:
  ~Component() override;

  // The scene object this component is attached to (never null once added).
  SceneObject* Owner() const { return _owner; }
  Platform::Transform& Transform() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, attached to an object active in the hierarchy, and not being destroyed.
  bool IsActiveAndEnabled() const;

  const std::string& Name() const override;
  void SetName(std::string name) override;

  // Shortcuts to the owner's lookups (defined in SceneObject.h).
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Callbacks. Public so that the engine can tell which ones a type overrides; overrides may be
  // protected.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}
  // Physics (Physics.h), after the fixed step that found the contact, to the components of
  // the body's object (or of a static collider's object). The collision is transient.
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnTriggerEnter(Collider& other) {}

  // Runs the routine synchronously up to its first wait, then from the frame loop. Needs the
  // owner active in the hierarchy: otherwise an error is logged, the routine is dropped and the
  // handle is empty. A routine that ends before its first wait gives a handle not running.
  RoutineHandle StartRoutine(Routine routine);
  // Stops a routine started on this component; nothing for another one or one already ended.
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // A new copy of this component, not attached. By default through the copy constructor
  // captured by AddComponent<T>; nullptr when the type cannot be copied.
  virtual std::unique_ptr<Component> Clone() const;
  // Called on a clone with the old-to-new map of the whole Instantiate, before OnCreate.
  virtual void RemapReferences(const CloneMap& map) {}

 protected:
  Component();
  Component(const Component& other);

 private:
  friend struct Detail::EngineCore;
  friend class SceneObject;

  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

  SceneObject* _owner = nullptr;
  Component* (*_clone)(const Component&) = nullptr;
  // Positions in the engine's update, late update, fixed update and start lists.
  std::uint32_t _slots[4] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot};
  std::vector<RoutineHandle> _routines;
  std::uint8_t _callbacks = Detail::kAllCallbackBits;
  bool _enabled = true;
  bool _created = false;    // OnCreate has run
  bool _enabledNow = false;  // OnEnable has run with no OnDisable since
  bool _started = false;
  bool _destroyQueued = false;
  bool _destroying = false;
};

template <class T>
constexpr ComponentTraits ComponentTraits::Of() {
  static_assert(std::is_base_of_v<Component, T>, "ComponentTraits::Of<T> needs a Component");
  ComponentTraits traits;
  traits.callbacks = static_cast<std::uint8_t>(
      (Detail::kKeepsBaseUpdate<T> ? 0 : Detail::kUpdateBit) |
      (Detail::kKeepsBaseLateUpdate<T> ? 0 : Detail::kLateUpdateBit) |
      (Detail::kKeepsBaseFixedUpdate<T> ? 0 : Detail::kFixedUpdateBit));
  if constexpr (std::is_copy_constructible_v<T>) {
    traits.clone = [](const Component& original) -> Component* {
      return new T(static_cast<const T&>(original));
    };
  }
  return traits;
}

}  // namespace Platform
