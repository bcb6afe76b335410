// Handle<T>: a weak reference to a scene object or component. It tests false and Get() returns
// nullptr once the object is destroyed (deleted at the end of the frame of its Destroy), so
// code that keeps a reference across frames never touches a dead object.
//
//   Platform::Handle<Ball> ball = obj->GetComponent<Ball>();
//   if (ball) ball->Kick();
//   if (!ball) Platform::Log::Info("the ball is gone");
#pragma once

#include <compare>
#include <memory>
#include <type_traits>

#include "platform/Object.h"

namespace Platform {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  // Implicit, so a T* can be stored where a handle is kept.
  Handle(T* object) {
    static_assert(std::is_convertible_v<T*, const Object*>,
                  "Handle<T> needs a T derived from Platform::Object");
    if (object) {
      _object = object;
      _life = static_cast<const Object*>(object)->Life();
    }
  }
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Handle(const Handle<U>& other) : Handle(other.Get()) {}

  // The object, or nullptr when empty or destroyed.
  T* Get() const { return _life && _life->alive ? _object : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset() {
    _object = nullptr;
    _life.reset();
  }

  // Handles compare by the object they reach now: two handles to destroyed objects are equal.
  friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  T* _object = nullptr;
  std::shared_ptr<const Detail::ObjectLife> _life;
};

}  // namespace Platform
