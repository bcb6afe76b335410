// UIEvent: the event of a UI control (a button's click, a toggle's change). Two kinds of
// listeners: run-time handlers added in code (as Platform::Event, never copied), and persistent
// calls, the wiring a template carries: a method of a target object, copied with the control
// when the template is cloned and pointed at the clone of its target.
//
//   button->OnClick.AddPersistent(page, &Page::MainClick);   // template data: cloned, remapped
//   button->OnClick.Add([] { Platform::Log::Info("clicked"); });   // this instance only
//   void MyControl::RemapReferences(const Platform::CloneMap& map) { OnChanged.RemapReferences(map); }
//
// Invoke runs the persistent calls in the order added, then the run-time handlers. A persistent
// call whose target is destroyed is skipped. Main-thread only, as the controls.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/CloneMap.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Object.h"

namespace Platform {

template <class... Args>
class UIEvent {
 public:
  using Handler = typename Event<Args...>::Handler;

  UIEvent() = default;
  // A copy carries the persistent calls only: run-time handlers belong to their instance.
  UIEvent(const UIEvent& other) : _persistent(other._persistent) {}
  UIEvent& operator=(const UIEvent& other) {
    _persistent = other._persistent;
    return *this;
  }

  // Run-time handlers, as Platform::Event.
  EventToken Add(Handler handler) { return _handlers.Add(std::move(handler)); }
  EventToken Add(HandlerKey key, Handler handler) { return _handlers.Add(std::move(key), std::move(handler)); }
  void Remove(EventToken token) { _handlers.Remove(token); }
  void Remove(const HandlerKey& key) { _handlers.Remove(key); }
  std::size_t Count() const { return _handlers.Count(); }

  // A persistent call of target->method(args...). A null target adds nothing.
  template <class T>
  void AddPersistent(T* target, void (T::*method)(Args...)) {
    if (!target || !method) return;
    _persistent.push_back({Handle<Object>(target), [method](Object& object, Args... args) {
                             if (auto* t = dynamic_cast<T*>(&object)) (t->*method)(args...);
                           }});
  }
  // The same for a method that takes none of the event's arguments.
  template <class T>
    requires(sizeof...(Args) > 0)
  void AddPersistent(T* target, void (T::*method)()) {
    if (!target || !method) return;
    _persistent.push_back({Handle<Object>(target), [method](Object& object, Args...) {
                             if (auto* t = dynamic_cast<T*>(&object)) (t->*method)();
                           }});
  }
  std::size_t PersistentCount() const { return _persistent.size(); }
  // The target of the persistent call at the index (nullptr once destroyed or out of range).
  Object* PersistentTarget(std::size_t index) const {
    return index < _persistent.size() ? _persistent[index].target.Get() : nullptr;
  }
  void RemoveAllPersistent() { _persistent.clear(); }

  // Points each persistent call into the clone of its target, when the target was cloned too.
  void RemapReferences(const CloneMap& map) {
    for (auto& call : _persistent) map.Remap(call.target);
  }

  void Invoke(Args... args) const {
    // A copy: a call may add or remove persistent calls while it runs.
    std::vector<PersistentCall> calls = _persistent;
    for (const auto& call : calls)
      if (Object* target = call.target.Get()) call.invoke(*target, args...);
    _handlers.Invoke(args...);
  }

 private:
  struct PersistentCall {
    Handle<Object> target;
    std::function<void(Object&, Args...)> invoke;
  };

  std::vector<PersistentCall> _persistent;
  Event<Args...> _handlers;
};

}  // namespace Platform
