// SceneObjectExtensions: tests and bulk operations on scene objects.
//
//   if (SceneObjectExtensions::IsDestroyed(heldObject)) return;   // a Handle: null once destroyed
//   SceneObjectExtensions::SetLayerToAllChildren(skin, previewLayer);
//   std::string path = SceneObjectExtensions::GetHierarchyName(button);   // "Canvas.Panel.Button"
//
// "Absent" means null or destroyed: operations that accept absent objects take a Handle, which a
// raw pointer converts to. Main-thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/UI.h"

namespace Selvik::Tools::Extensions {

class SceneObjectExtensions {
 public:
  SceneObjectExtensions() = delete;

  static bool IsDestroyed(const Platform::Handle<Platform::SceneObject>& sceneObject);
  // The direct children, in child order; empty for null.
  static std::vector<Platform::SceneObject*> GetChildren(const Platform::SceneObject* sceneObject);
  // The layer of the object and of every descendant (a layer outside 0-31 is refused by the engine).
  static void SetLayerToAllChildren(Platform::SceneObject* sceneObject, int layer);
  // Sets the object's own active flag when the object is present and the flag differs.
  static void SetActiveIfNeeded(const Platform::Handle<Platform::SceneObject>& sceneObject, bool active);
  // Alive, and hide flags neither NotEditable (8) nor HideAndDontSave (61): an object of the
  // scene rather than one of the tools'.
  static bool IsSceneObject(const Platform::Handle<Platform::SceneObject>& sceneObject);
  // Its UI rectangle, or nullptr when it has none.
  static Platform::RectTransform* GetUIRect(const Platform::SceneObject* sceneObject);
  // The names from the root down to the object, joined by "." ("" for null).
  static std::string GetHierarchyName(const Platform::SceneObject* sceneObject);
  static std::string GetHierarchyName(const Platform::Transform* node);
};

}  // namespace Selvik::Tools::Extensions
