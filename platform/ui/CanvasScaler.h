// CanvasScaler: keeps the UI of a root canvas the same on every screen size. Layouts are made on
// a reference canvas (720 x 1280, a phone upright); the scaler sets the canvas's scale factor so
// that the reference fits the screen, matched on the width, the height or a blend of the two.
//
//   auto* canvas = Platform::SceneObject::Create("Canvas")->AddComponent<Platform::Canvas>();
//   auto* scaler = canvas->Owner()->AddComponent<Platform::CanvasScaler>();
//   scaler->matchWidthOrHeight = 0.5f;   // a wide window keeps the layout's proportions in between
//
// Scale = (screen width / reference width)^(1 - match) x (screen height / reference height)^match,
// applied when it is created and at every frame in which the screen size changed.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace Platform {

class CanvasScaler : public Component {
 public:
  CanvasScaler() = default;
  CanvasScaler(const CanvasScaler&) = default;

  // UI units of the layout: 720 x 1280, the reference canvas.
  Vector2 referenceResolution{720, 1280};
  // 0: match the width, 1: the height, between: a blend (in log space).
  float matchWidthOrHeight = 0;

  // The scale factor for a screen of width x height pixels.
  float ScaleFor(int width, int height) const;
  // Sets the canvas's scale factor for the current screen now.
  void Apply();

  void OnCreate() override { Apply(); }
  void Update() override;

 private:
  int _width = -1;
  int _height = -1;
};

}  // namespace Platform
