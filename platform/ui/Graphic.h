// Graphic: the base of UI elements drawn on a canvas (images, texts, ...), in a colour. A graphic
// that is a raycast target takes pointer hits inside its RectTransform.
//
//   class Panel : public Platform::Graphic {};
//   auto* panel = Platform::SceneObject::Create("Panel", canvasObject)->AddComponent<Panel>();
//   panel->SetRaycastTarget(false);   // the pointer goes through it
//
// The graphic adds a RectTransform to its object when it has none. It is drawn, and hit, only
// under a canvas.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/rendering/Color.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

class Canvas;

class Graphic : public Component {
 public:
  Graphic() = default;
  Graphic(const Graphic&) = default;

  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) { _raycastTarget = target; }

  // The tint (white by default), multiplied by the opacity of the panel groups above it.
  Platform::Color GetColor() const { return _color; }
  void SetColor(Platform::Color color) { _color = color; }

  RectTransform* GetRectTransform() const;
  // The nearest canvas at or above its object, or nullptr.
  Canvas* GetCanvas() const;

  // Whether a screen point hits this graphic: inside its rectangle, under a canvas. Derived
  // graphics may refine it (a shape that is not its whole rectangle).
  virtual bool Raycast(Vector2 screenPoint) const;

  void OnCreate() override;

 private:
  Platform::Color _color = Platform::Color::White();
  bool _raycastTarget = true;
};

}  // namespace Platform
