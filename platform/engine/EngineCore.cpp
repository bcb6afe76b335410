/*
 * Maintains the scene tree and takes components through their callbacks. Activation runs OnCreate
 * once, then OnEnable, and puts a new component on the start list; RunStarts calls Start and moves
 * it to the lists that the frame passes walk. Destroys are normally queued until ProcessDestroys,
 * so that pointers held by running code stay valid. Callbacks can change the very state being
 * worked on, so flags are set before a callback and read again after it.
 */
#include "platform/engine/EngineCore.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "platform/Log.h"

namespace Platform::Detail {

EngineCore& EngineCore::Get() {
  static EngineCore core;
  return core;
}

// The clock must be set before the body runs, because ResetTime reads it.
EngineCore::EngineCore() : clock(std::make_shared<SystemClock>()), mainThread(std::this_thread::get_id()) {
  ResetTime();
}

// Program exit: the rest of the program may already be gone, so no callbacks.
EngineCore::~EngineCore() { DestroyEverything(); }

// ---- lists ----

void EngineCore::ListAdd(Component* c, ListKind kind) {
  // Each component stores its index in each list, so removal needs no search and a second add does
  // nothing.
  std::uint32_t& slot = c->_slots[kind];
  if (slot != Component::kNoSlot) return;
  auto& list = lists[kind];
  slot = static_cast<std::uint32_t>(list.items.size());
  list.items.push_back(c);
}

void EngineCore::ListRemove(Component* c, ListKind kind) {
  std::uint32_t& slot = c->_slots[kind];
  if (slot == Component::kNoSlot) return;
  auto& list = lists[kind];
  // Popping is possible only for the last entry and outside a pass. Otherwise a hole keeps the
  // other indexes valid: removing B from A, B, C leaves A, null, C until ListCompact.
  if (!list.iterating && slot + 1 == list.items.size()) {
    list.items.pop_back();
  } else {
    list.items[slot] = nullptr;
    ++list.holes;
  }
  slot = Component::kNoSlot;
}

void EngineCore::ListCompact(ListKind kind) {
  auto& list = lists[kind];
  // Moving entries during a pass would make it skip some of them.
  if (list.holes == 0 || list.iterating) return;
  std::size_t write = 0;
  for (Component* c : list.items) {
    if (!c) continue;
    // The stored index must follow the move, or a later ListRemove would clear another component's
    // entry.
    c->_slots[kind] = static_cast<std::uint32_t>(write);
    list.items[write++] = c;
  }
  list.items.resize(write);
  list.holes = 0;
}

void EngineCore::AddToFrameLists(Component* c) {
  if (c->_callbacks & kUpdateBit) ListAdd(c, kUpdateList);
  if (c->_callbacks & kLateUpdateBit) ListAdd(c, kLateUpdateList);
  if (c->_callbacks & kFixedUpdateBit) ListAdd(c, kFixedUpdateList);
}

void EngineCore::RemoveFromAllLists(Component* c) {
  // This includes the start list, so a component disabled before its Start is not started.
  for (int kind = 0; kind < 4; ++kind) ListRemove(c, static_cast<ListKind>(kind));
}

// ---- callbacks ----

std::string EngineCore::Describe(const Component* c) {
  const char* mangled = typeid(*c).name();
  int status = 0;
  // The returned buffer is malloc'ed and must be freed here; if demangling fails, the mangled name
  // is used.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string type = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return fmt::format("'{}' ({})", c->Name(), type);
}

void EngineCore::ReportException(const Component* c, std::string_view callback) {
  std::string what;
  try {
    // Rethrows the exception being handled to learn its type, so this method must be called from
    // within a catch block.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  Log::Error(fmt::format("[Engine] Exception in {} of {}: {}", callback, Describe(c), what));
}

void EngineCore::EnterEnabled(Component* c) {
  if (c->_enabledNow) return;
  // _enabled is what was asked for, _enabledNow what the component has been told. Setting it first
  // makes a nested call return at once.
  c->_enabledNow = true;
  Invoke(c, "OnEnable", [c] { c->OnEnable(); });
  if (!c->_enabledNow) return;  // it disabled itself
  // Start runs once, so a component enabled again later goes straight to the frame lists.
  if (c->_started)
    AddToFrameLists(c);
  else
    ListAdd(c, kStartList);
}

void EngineCore::ExitEnabled(Component* c) {
  if (!c->_enabledNow) return;
  c->_enabledNow = false;
  // Done before OnDisable: if that callback enables the component again, a later removal would
  // take it off the lists it had just joined.
  RemoveFromAllLists(c);
  Invoke(c, "OnDisable", [c] { c->OnDisable(); });
}

void EngineCore::Attach(SceneObject* o, Component* c) {
  if (!o->_activeInHierarchy) return;  // OnCreate waits for the object's activation
  c->_created = true;
  Invoke(c, "OnCreate", [c] { c->OnCreate(); });
  // OnCreate may have deactivated the object or disabled the component, so the flags are read
  // afresh.
  if (o->_activeInHierarchy && c->_enabled && !c->_destroying) EnterEnabled(c);
}

// ---- activation ----

bool EngineCore::ShouldBeActive(const SceneObject* o) {
  // Templates and detached trees are never active. The parent's flag stands for all its ancestors,
  // as RefreshActive works from the top down.
  return o->_activeSelf && !o->_destroying && o->_world == SceneObject::World::Scene &&
         (!o->_parent || o->_parent->_activeInHierarchy);
}

void EngineCore::RefreshActive(SceneObject* o) {
  bool active = ShouldBeActive(o);
  if (active == o->_activeInHierarchy) return;  // then the subtree is unchanged too
  o->_activeInHierarchy = active;
  if (active)
    ActivateComponents(o);
  else
    DeactivateComponents(o);
  // By index: callbacks may add children. Each child recomputes its state from the current
  // flags, so a callback that flipped this object meanwhile leaves a consistent tree.
  for (std::size_t i = 0; i < o->_children.size(); ++i) RefreshActive(o->_children[i]);
}

void EngineCore::ActivateComponents(SceneObject* o) {
  // By index, because a callback may add components and move the vector's storage. Visiting a
  // component twice is harmless, thanks to _created and _enabledNow.
  for (std::size_t i = 0; i < o->_components.size(); ++i) {
    if (!o->_activeInHierarchy) return;  // a callback deactivated the object
    Component* c = o->_components[i];
    if (c->_destroying) continue;
    if (!c->_created) {
      c->_created = true;
      Invoke(c, "OnCreate", [c] { c->OnCreate(); });
    }
    if (o->_activeInHierarchy && c->_enabled) EnterEnabled(c);
  }
}

void EngineCore::DeactivateComponents(SceneObject* o) {
  for (std::size_t i = 0; i < o->_components.size(); ++i) {
    Component* c = o->_components[i];
    ExitEnabled(c);
    // Runs for disabled components too, since disabling alone does not stop their routines.
    StopRoutinesOf(c);
  }
}

void EngineCore::CollectScene(bool includeInactive, bool includeQueued,
                              std::vector<Component*>& out) const {
  auto visit = [&](auto& self, const SceneObject* o) -> void {
    // Skipping an object skips its whole subtree, here and on the next line.
    if (o->_destroying || (!includeQueued && o->_destroyQueued)) return;
    if (!includeInactive && !o->_activeInHierarchy) return;
    for (Component* c : o->_components)
      if (!c->_destroying && (includeQueued || !c->_destroyQueued)) out.push_back(c);
    for (const SceneObject* child : o->_children) self(self, child);
  };
  for (const SceneObject* root : roots) visit(visit, root);
}

void EngineCore::RunStarts() {
  auto& list = lists[kStartList];
  if (list.items.empty()) return;
  ++list.iterating;
  // By index to the live size: a component enabled by a Start starts in this pass too.
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    // As the list is being iterated, this leaves a hole, and the indexes still to come do not
    // shift.
    ListRemove(c, kStartList);
    if (!c->_enabledNow || c->_started) continue;
    // Set before the call, so that a component that disables and enables itself in Start joins the
    // frame lists, not the start list again.
    c->_started = true;
    Invoke(c, "Start", [c] { c->Start(); });
    // If Start already led to the frame lists through EnterEnabled, ListAdd ignores the second
    // add.
    if (c->_enabledNow) AddToFrameLists(c);
  }
  --list.iterating;
  // The loop has emptied each entry it reached, so only holes are dropped.
  list.items.clear();
  list.holes = 0;
}

void EngineCore::DispatchToActive(std::string_view callback,
                                  const std::function<void(Component*)>& call) {
  std::vector<Component*> targets;
  // Components queued for destruction are included: they are still alive and get callbacks until
  // ProcessDestroys.
  CollectScene(false, true, targets);
  // No object is deleted while user code runs, so the pointers stay valid; a component
  // disabled by an earlier callback is skipped.
  for (Component* c : targets)
    if (c->_enabledNow) Invoke(c, callback, [&] { call(c); });
}

// ---- hierarchy ----

std::vector<SceneObject*>& EngineCore::Container(SceneObject* parent, SceneObject::World world) {
  ++Detail::g_layoutEpoch;  // every caller links or unlinks a child
  if (parent) return parent->_children;
  return world == SceneObject::World::Template ? templates : roots;
}

void EngineCore::Unlink(SceneObject* o) {
  // Such an object is in no container, yet Container would answer with roots for it.
  if (o->_world == SceneObject::World::Detached && !o->_parent) return;
  auto& siblings = Container(o->_parent, o->_world);
  auto it = std::find(siblings.begin(), siblings.end(), o);
  if (it != siblings.end()) siblings.erase(it);
  o->_parent = nullptr;
}

void EngineCore::SetWorld(SceneObject* o, SceneObject::World world) {
  o->_world = world;
  for (SceneObject* child : o->_children) SetWorld(child, world);
}

// ---- destruction ----

void EngineCore::QueueDestroy(Object* object) {
  // The flag makes a repeated destroy do nothing. What is queued is a handle, which
  // ProcessDestroys tests for null before use.
  if (auto* o = dynamic_cast<SceneObject*>(object)) {
    if (o->_destroyQueued || o->_destroying) return;
    o->_destroyQueued = true;
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->_destroyQueued || c->_destroying) return;
    c->_destroyQueued = true;
  } else {
    return;
  }
  destroyQueue.emplace_back(object);
}

void EngineCore::DestroyNow(Object* object) {
  if (auto* o = dynamic_cast<SceneObject*>(object))
    DestroyObjectNow(o);
  else if (auto* c = dynamic_cast<Component*>(object))
    DestroyComponentNow(c);
}

void EngineCore::DestroyObjectNow(SceneObject* o) {
  if (o->_destroying) return;
  // The whole subtree is marked before any callback runs. From then on ShouldBeActive is false for
  // it, further destroys within it return early and InstantiateTree refuses it as a parent.
  auto mark = [](auto& self, SceneObject* node) -> void {
    node->_destroying = true;
    for (Component* c : node->_components) c->_destroying = true;
    for (SceneObject* child : node->_children) self(self, child);
  };
  mark(mark, o);
  RefreshActive(o);  // OnDisable down the tree, routines stopped
  auto destroyed = [this](auto& self, SceneObject* node) -> void {
    for (std::size_t i = 0; i < node->_components.size(); ++i) {
      Component* c = node->_components[i];
      StopRoutinesOf(c);
      // Only components that had OnCreate get OnDestroy. Parents come before children, and nothing
      // is deleted until the whole tree has been told.
      if (c->_created) Invoke(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    for (std::size_t i = 0; i < node->_children.size(); ++i) self(self, node->_children[i]);
  };
  destroyed(destroyed, o);
  // DeleteTree does not touch the parent's list, so without this step a dangling pointer would
  // stay there.
  Unlink(o);
  DeleteTree(o);
}

void EngineCore::DestroyComponentNow(Component* c) {
  if (c->_destroying) return;  // its object is being destroyed, or it is already
  c->_destroying = true;
  ExitEnabled(c);
  StopRoutinesOf(c);
  if (c->_created) Invoke(c, "OnDestroy", [c] { c->OnDestroy(); });
  // OnDestroy can start a routine, since StartRoutine asks only whether the object is active; it
  // must not outlive its owner.
  StopRoutinesOf(c);
  RemoveFromAllLists(c);
  if (SceneObject* o = c->_owner) {
    auto& components = o->_components;
    auto it = std::find(components.begin(), components.end(), c);
    if (it != components.end()) components.erase(it);
  }
  ++Detail::g_layoutEpoch;
  delete c;
}

// Makes no OnDisable or OnDestroy calls, which is why DestroyEverything can use it directly. The
// caller must already have taken the object out of its parent's or root list.
void EngineCore::DeleteTree(SceneObject* o) {
  for (SceneObject* child : o->_children) DeleteTree(child);
  o->_children.clear();
  // Components in reverse order of addition, as members of a class are destroyed.
  for (auto it = o->_components.rbegin(); it != o->_components.rend(); ++it) {
    Component* c = *it;
    StopRoutinesOf(c);
    RemoveFromAllLists(c);
    delete c;
  }
  o->_components.clear();
  delete o;
}

void EngineCore::ProcessDestroys() {
  if (!delayedDestroys.empty()) {
    std::erase_if(delayedDestroys, [this](const auto& entry) {
      Object* object = entry.first.Get();
      if (!object) return true;
      // Measured in scaled time, so a delay stands still at time scale 0. A delay of 2 asked for
      // at time 10 is due in the first frame whose time reaches 12, and is carried out by the loop
      // below in this same call.
      if (time < entry.second) return false;
      QueueDestroy(object);
      return true;
    });
  }
  // OnDestroy may destroy more; a chain that never ends is cut and goes on next frame.
  for (int round = 0; round < 64 && !destroyQueue.empty(); ++round) {
    // Moved out, so that OnDestroy can queue more while this batch is walked; those wait for the
    // next round.
    auto batch = std::move(destroyQueue);
    destroyQueue.clear();
    for (auto& handle : batch)
      if (Object* object = handle.Get()) DestroyNow(object);
  }
  if (!destroyQueue.empty())
    Log::Warning("[Engine] Destroys kept queuing more destroys; the rest waits for the next frame.");
  // Destroys leave holes outside the passes as well, the start list's included.
  for (int kind = 0; kind < 4; ++kind) ListCompact(static_cast<ListKind>(kind));
}

// ---- instantiate ----

SceneObject* EngineCore::CloneTree(const SceneObject& original, CloneMap& map,
                                   std::vector<Component*>& clones) {
  // Detached keeps the half-built copy inactive, so OnCreate and OnEnable wait until the tree is
  // complete.
  auto* copy = new SceneObject(original.Name(), SceneObject::World::Detached);
  copy->_tag = original._tag;
  copy->_layer = original._layer;
  copy->_hideFlags = original._hideFlags;
  copy->_activeSelf = original._activeSelf;
  copy->_transform.SetLocalPosition(original._transform.LocalPosition());
  copy->_transform.SetLocalRotation(original._transform.LocalRotation());
  copy->_transform.SetLocalScale(original._transform.LocalScale());
  map.Add(&original, copy);
  for (Component* c : original._components) {
    if (c->_destroying) continue;
    std::unique_ptr<Component> clone;
    // This text stands when Clone returns null without throwing.
    std::string failure = "it cannot be copied (no copy constructor)";
    try {
      clone = c->Clone();
    } catch (const std::exception& e) {
      failure = fmt::format("its copy threw: {}", e.what());
    } catch (...) {
      failure = "its copy threw";
    }
    if (!clone) {
      Log::Error(fmt::format("[Engine] Instantiate: component {} is left out of the clone: {}.",
                             Describe(c), failure));
      continue;
    }
    Component* raw = clone.release();
    raw->_owner = copy;
    copy->_components.push_back(raw);
    map.Add(c, raw);
    clones.push_back(raw);
  }
  for (const SceneObject* child : original._children) {
    if (child->_destroying) continue;
    SceneObject* childCopy = CloneTree(*child, map, clones);
    // Linked directly, without Container; the layout epoch advances when InstantiateTree links the
    // root.
    childCopy->_parent = copy;
    copy->_children.push_back(childCopy);
  }
  return copy;
}

SceneObject* EngineCore::InstantiateTree(const SceneObject& original, SceneObject* parent,
                                         CloneMap& map) {
  // Checked before any copying, because the clone would be deleted along with that parent.
  if (parent && parent->_destroying) {
    Log::Error(fmt::format("[Engine] Instantiate of '{}' refused: its parent '{}' is being "
                           "destroyed.",
                           original.Name(), parent->Name()));
    return nullptr;
  }
  std::vector<Component*> clones;
  SceneObject* root = CloneTree(original, map, clones);
  // Needs the complete map, since a component may refer to one copied after it. It comes before
  // activation, so that OnCreate already sees references into the clone.
  for (Component* c : clones) Invoke(c, "RemapReferences", [&] { c->RemapReferences(map); });
  SceneObject::World world = parent ? parent->_world : SceneObject::World::Scene;
  // Set on the whole tree before RefreshActive, which reads it: a clone placed under a template
  // becomes part of the template and stays inactive.
  SetWorld(root, world);
  root->_parent = parent;
  Container(parent, world).push_back(root);
  // OnCreate and OnEnable run inside this call if the clone becomes active; Start waits for
  // RunStarts.
  RefreshActive(root);
  return root;
}

}  // namespace Platform::Detail
