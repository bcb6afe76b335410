// SceneSingleton<T>: the base of components that must exist exactly once while the game runs and
// survive scene loads. Instance finds the one live T, or creates a holder object for it named
// "~" + T's full type name, and keeps either across scene loads.
//
//   class LocationManager : public Selvik::Tools::Class::SceneSingleton<LocationManager> { ... };
//   LocationManager* location = LocationManager::Instance();   // found or created
//   if (!location) return;                                      // the application is quitting
//
// The full type name is the registered one (TypeRegistry), else the C++ name with "." between
// namespaces. Once the application quits (Platform::Engine::IsQuitting), Instance logs a warning
// and answers nullptr, and creates nothing. The live instance is held by a handle: it is found
// again only after that component itself is destroyed; destroying another T (a duplicate) leaves
// it in place.
//
// Main-thread only: find and create are engine calls. From another thread Instance logs an error
// and answers nullptr. A recursive lock serialises find-or-create, so a T whose OnCreate asks for
// Instance gets the component being created.
#pragma once

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace Selvik::Tools::Class {

namespace SceneSingletonDetail {
// The registered full name of the type, else its C++ name with "." for "::".
std::string FullTypeName(const std::type_info& type);
void LogQuitting(const std::string& typeName);
void LogNotMainThread(const std::string& typeName);
void LogDuplicates();
void LogCreated(const std::string& typeName, const Platform::SceneObject& holder);
void LogFound(const Platform::SceneObject& found);
}  // namespace SceneSingletonDetail

template <class T>
class SceneSingleton : public Platform::Component {
 public:
  // The live T, found or created; nullptr once the application quits.
  static T* Instance();

  // Set once the application quits, never cleared.
  static bool ApplicationIsQuitting() { return Platform::Engine::IsQuitting(); }

 protected:
  SceneSingleton() = default;
  SceneSingleton(const SceneSingleton&) = default;

 private:
  static const std::string& TypeName() {
    static const std::string name = SceneSingletonDetail::FullTypeName(typeid(T));
    return name;
  }

  static inline Platform::Handle<T> _instance;
  static inline std::recursive_mutex _lock;
};

template <class T>
T* SceneSingleton<T>::Instance() {
  // First, as the quit flag itself belongs to the main thread.
  if (!Platform::Engine::IsMainThread()) {
    SceneSingletonDetail::LogNotMainThread(TypeName());
    return nullptr;
  }
  if (ApplicationIsQuitting()) {
    SceneSingletonDetail::LogQuitting(TypeName());
    return nullptr;
  }
  std::lock_guard lock(_lock);
  if (_instance) return _instance.Get();

  std::vector<T*> found = Platform::FindObjectsOfType<T>();
  _instance = found.empty() ? nullptr : found.front();
  if (found.size() > 1) {
    // Nothing is created or kept: the scene itself is wrong.
    SceneSingletonDetail::LogDuplicates();
    return _instance.Get();
  }
  if (!_instance) {
    Platform::SceneObject* holder = Platform::SceneObject::Create("~" + TypeName());
    T* created = holder->AddComponent<T>();
    // A T whose OnCreate asked for Instance has already stored itself.
    if (!_instance) _instance = created;
    Platform::KeepAcrossLoads(holder);
    SceneSingletonDetail::LogCreated(TypeName(), *holder);
  } else {
    Platform::KeepAcrossLoads(_instance->Owner());
    SceneSingletonDetail::LogFound(*_instance->Owner());
  }
  return _instance.Get();
}

}  // namespace Selvik::Tools::Class
