// Layout: the rectangle helpers every screen builder places its pieces with. Sizes and positions
// are in reference units; each helper reuses the object's RectTransform or adds one.
//
//   namespace Layout = Parvenza::Ui::Layout;
//   Layout::Fill(backdrop);                                            // covers the parent
//   Layout::Box("Keys", header, {1, 1}, {200, 72}, {-32, -72});        // hangs from the top right
//   Layout::Node("Preview", panel, {360, 360}, {0, 70});               // centred, 70 up
#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace Parvenza::Ui::Layout {

// The object's RectTransform, added when it has none.
Platform::RectTransform* RectOf(Platform::SceneObject* object);

// Anchors, pivot, size and position, all set.
Platform::RectTransform* Place(Platform::SceneObject* object, Platform::Vector2 anchorMin, Platform::Vector2 anchorMax,
                               Platform::Vector2 pivot, Platform::Vector2 size, Platform::Vector2 position);
// Anchored at a point of the parent and placed by the same point of its own ({0, 1}: from the
// top left corner, {0.5, 0.5}: from the centre).
Platform::RectTransform* Place(Platform::SceneObject* object, Platform::Vector2 anchor, Platform::Vector2 size,
                               Platform::Vector2 position);
// Covers the whole parent, `inset` units in from each edge.
Platform::RectTransform* Fill(Platform::SceneObject* object, float inset = 0);
// Of `size`, its centre `position` units from the parent's centre.
Platform::RectTransform* Centre(Platform::SceneObject* object, Platform::Vector2 size, Platform::Vector2 position = {});

// A new child rectangle, centred as Centre does.
Platform::SceneObject* Node(std::string name, Platform::SceneObject* parent, Platform::Vector2 size,
                            Platform::Vector2 position = {});
// A new child rectangle, anchored as Place(object, anchor, ...) does.
Platform::SceneObject* Box(std::string name, Platform::SceneObject* parent, Platform::Vector2 anchor,
                           Platform::Vector2 size, Platform::Vector2 position);

}  // namespace Parvenza::Ui::Layout
