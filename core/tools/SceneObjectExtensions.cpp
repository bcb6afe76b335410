/*
 * Queries and edits on scene objects that tolerate an absent one: queries answer with false,
 * nullptr or something empty (IsDestroyed with true), and edits do nothing. Functions taking a
 * Handle also notice a destroyed object, while those taking a raw pointer test only for null, so
 * their callers must pass a live object.
 */
#include "core/tools/SceneObjectExtensions.h"

namespace Selvik::Tools::Extensions {

using Platform::SceneObject;

bool SceneObjectExtensions::IsDestroyed(const Platform::Handle<SceneObject>& sceneObject) {
  return !sceneObject;
}

std::vector<SceneObject*> SceneObjectExtensions::GetChildren(const SceneObject* sceneObject) {
  if (!sceneObject) return {};
  return sceneObject->Children();
}

void SceneObjectExtensions::SetLayerToAllChildren(SceneObject* sceneObject, int layer) {
  // A stack rather than recursion, so a deep hierarchy cannot run out of stack.
  std::vector<SceneObject*> pending;
  if (sceneObject) pending.push_back(sceneObject);
  while (!pending.empty()) {
    SceneObject* object = pending.back();
    pending.pop_back();
    object->SetLayer(layer);
    // Children land on top of the stack, so the last child's subtree is handled first; the order
    // is harmless because each object gets the same layer.
    pending.insert(pending.end(), object->Children().begin(), object->Children().end());
  }
}

void SceneObjectExtensions::SetActiveIfNeeded(const Platform::Handle<SceneObject>& sceneObject, bool active) {
  if (sceneObject && sceneObject->ActiveSelf() != active) sceneObject->SetActive(active);
}

bool SceneObjectExtensions::IsSceneObject(const Platform::Handle<SceneObject>& sceneObject) {
  if (!sceneObject) return false;
  const int flags = sceneObject->HideFlags();
  // Compares the whole value, not single bits: 8 and 61 are excluded, but 9 still counts as a
  // scene object.
  return flags != Platform::HideFlag::NotEditable && flags != Platform::HideFlag::HideAndDontSave;
}

Platform::RectTransform* SceneObjectExtensions::GetUIRect(const SceneObject* sceneObject) {
  return sceneObject ? sceneObject->GetComponent<Platform::RectTransform>() : nullptr;
}

std::string SceneObjectExtensions::GetHierarchyName(const SceneObject* sceneObject) {
  if (!sceneObject) return {};
  std::string name = sceneObject->Name();
  // Climbs to the root, putting each parent in front: "Button", "Panel.Button",
  // "Canvas.Panel.Button".
  for (const SceneObject* parent = sceneObject->Parent(); parent; parent = parent->Parent())
    name = parent->Name() + "." + name;
  return name;
}

std::string SceneObjectExtensions::GetHierarchyName(const Platform::Transform* node) {
  return node ? GetHierarchyName(node->Owner()) : std::string();
}

}  // namespace Selvik::Tools::Extensions
