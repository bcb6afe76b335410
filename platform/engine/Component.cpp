/*
 * Implements a component's own side of its life: the enabled flag, the name, routines and cloning.
 * State changes and routines go on to EngineCore, which runs the callbacks; the name belongs to
 * the owner whenever there is one.
 */
#include "platform/Component.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/engine/EngineCore.h"

namespace Platform {

using Detail::Core;

Component::Component() = default;

// The engine's bookkeeping is not copied: a copy starts detached, not created, not started.
Component::Component(const Component& other)
    : Object(other), _clone(other._clone), _callbacks(other._callbacks), _enabled(other._enabled) {}

Component::~Component() = default;

Platform::Transform& Component::Transform() const { return _owner->Transform(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Only the flag changes here; EngineCore reads it when the owner becomes active.
  if (!_owner || _destroying) return;
  auto& core = Core();
  if (enabled) {
    // A component not yet created is left to EngineCore, which runs OnCreate before OnEnable.
    if (_owner->ActiveInHierarchy() && _created) core.EnterEnabled(this);
  } else {
    core.ExitEnabled(this);
  }
}

bool Component::IsActiveAndEnabled() const {
  return _enabled && _owner && _owner->ActiveInHierarchy() && !_destroying;
}

const std::string& Component::Name() const { return _owner ? _owner->Name() : Object::Name(); }

void Component::SetName(std::string name) {
  if (_owner)
    _owner->SetName(std::move(name));
  else
    Object::SetName(std::move(name));
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // A finished routine gives an empty handle and no error.
  if (routine.IsDone()) return {};
  // The enabled flag is not checked: ExitEnabled leaves routines alone, while deactivating the
  // object stops them.
  if (!_owner || !_owner->ActiveInHierarchy()) {
    Log::Error(fmt::format("[Engine] Routine couldn't be started because the scene object '{}' "
                           "is inactive.",
                           Name()));
    return {};
  }
  return Core().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  auto& core = Core();
  Detail::RoutineRecord* record = core.Find(handle);
  // A handle to another component's routine is ignored.
  if (record && record->owner == this) core.StopRecord(record);
}

void Component::StopAllRoutines() { Core().StopRoutinesOf(this); }

std::unique_ptr<Component> Component::Clone() const {
  // On null, CloneTree logs an error and leaves the component out of the copy.
  return _clone ? std::unique_ptr<Component>(_clone(*this)) : nullptr;
}

}  // namespace Platform
