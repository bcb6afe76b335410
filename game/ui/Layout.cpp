/*
 * Places UI rectangles by anchors, pivot, size and position. The other helpers all end in the
 * five-value Place, which sets every one of these, so nothing is left over from an earlier
 * placement.
 */
#include "game/ui/Layout.h"

#include <utility>

#include "platform/Engine.h"

namespace Parvenza::Ui::Layout {

using Platform::SceneObject;
using Platform::Vector2;

Platform::RectTransform* RectOf(SceneObject* object) {
  auto* rect = object->GetComponent<Platform::RectTransform>();
  return rect ? rect : object->AddComponent<Platform::RectTransform>();
}

Platform::RectTransform* Place(SceneObject* object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size,
                               Vector2 position) {
  Platform::RectTransform* rect = RectOf(object);
  rect->SetAnchorMin(anchorMin);
  rect->SetAnchorMax(anchorMax);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

Platform::RectTransform* Place(SceneObject* object, Vector2 anchor, Vector2 size, Vector2 position) {
  // With both anchors on one point the size delta is the size itself. Anchor {1, 1}, size {200,
  // 72} and position {-32, -72} put the top right corner 32 left of and 72 below the parent's.
  return Place(object, anchor, anchor, anchor, size, position);
}

Platform::RectTransform* Fill(SceneObject* object, float inset) {
  // With the anchors on opposite corners the size delta is added to the parent's size, so an inset
  // of 20 in a 720 x 1280 parent gives 680 x 1240, centred.
  return Place(object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {0, 0});
}

Platform::RectTransform* Centre(SceneObject* object, Vector2 size, Vector2 position) {
  return Place(object, {0.5f, 0.5f}, size, position);
}

SceneObject* Node(std::string name, SceneObject* parent, Vector2 size, Vector2 position) {
  SceneObject* object = SceneObject::Create(std::move(name), parent);
  Centre(object, size, position);
  return object;
}

SceneObject* Box(std::string name, SceneObject* parent, Vector2 anchor, Vector2 size, Vector2 position) {
  SceneObject* object = SceneObject::Create(std::move(name), parent);
  Place(object, anchor, size, position);
  return object;
}

}  // namespace Parvenza::Ui::Layout
