// Object: the common base of scene objects and components: a name, a unique instance id and
// the life token behind Handle<T>, which turns null once the object is destroyed.
//
//   Platform::SceneObject* ball = Platform::SceneObject::Create("Ball");
//   ball->SetName("Ball 1");
//   Platform::Handle<Platform::SceneObject> held = ball;   // tests false once destroyed
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Reflectable.h"

namespace Platform {

template <class T>
class Handle;

namespace Detail {
struct EngineCore;
// Shared between an object and the handles to it; alive is cleared when the object is deleted.
struct ObjectLife {
  bool alive = true;
};
}  // namespace Detail

class Object : public Reflectable {
 public:
  // A component's name is its scene object's name (setting it renames the object).
  virtual const std::string& Name() const;
  virtual void SetName(std::string name);
  // Unique among all objects of the run; never reused.
  std::int64_t InstanceId() const { return _instanceId; }

  Object& operator=(const Object&) = delete;

 protected:
  Object();
  explicit Object(std::string name);
  // A copy (used when a component is cloned) has the same name and a new identity.
  Object(const Object& other);
  ~Object() override;

 private:
  template <class T>
  friend class Handle;
  friend struct Detail::EngineCore;

  const std::shared_ptr<Detail::ObjectLife>& Life() const;

  std::string _name;
  std::int64_t _instanceId;
  // Made on the first handle, so objects never held by a handle cost no allocation.
  mutable std::shared_ptr<Detail::ObjectLife> _life;
};

}  // namespace Platform
