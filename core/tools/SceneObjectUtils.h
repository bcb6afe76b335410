// SceneObjectUtils: whether a scene object carries a component of a type.
//
//   if (SceneObjectUtils::HasComponent<Platform::Button>(hit)) ...;
//   if (!SceneObjectUtils::HasComponent<Rigidbody>(this)) ...;   // from a component: its object
//   bool none = SceneObjectUtils::HasComponent<Platform::Canvas>(static_cast<Platform::SceneObject*>(nullptr));   // false
#pragma once

#include "platform/Engine.h"

namespace Selvik::Tools::Extensions {

class SceneObjectUtils {
 public:
  SceneObjectUtils() = delete;

  // False for null.
  template <class T>
  static bool HasComponent(const Platform::SceneObject* sceneObject) {
    return sceneObject && sceneObject->GetComponent<T>() != nullptr;
  }
  // Tests the component's scene object.
  template <class T>
  static bool HasComponent(const Platform::Component* component) {
    return component && HasComponent<T>(component->Owner());
  }
};

}  // namespace Selvik::Tools::Extensions
