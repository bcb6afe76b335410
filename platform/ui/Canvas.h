// Canvas: the root of a UI tree. A root canvas in screen-overlay mode lays its RectTransform over
// the whole screen, sized in pixels divided by its scale factor, so that world coordinates under
// it are screen pixels (origin at the lower-left corner).
//
//   auto* canvas = Platform::SceneObject::Create("Canvas")->AddComponent<Platform::Canvas>();
//   canvas->SetScaleFactor(2);   // UI units are two pixels: the canvas is half the screen in units
//   auto* button = Platform::SceneObject::Create("Button", canvas->Owner())->AddComponent<Platform::RectTransform>();
//
// The canvas adds a RectTransform to its object when it has none. A root overlay canvas follows
// the screen size (Platform::Device) at every frame in which it changed; its object should be a
// scene root. Nested canvases and the other modes leave their rectangle to the layout.
#pragma once

#include "platform/Component.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = default;

  RenderMode Mode() const { return _mode; }
  void SetMode(RenderMode mode);
  // Pixels per UI unit: finite and > 0; another value is refused with an error.
  float ScaleFactor() const { return _scaleFactor; }
  void SetScaleFactor(float scaleFactor);
  // Canvases with a higher order are drawn over (and hit before) those with a lower one.
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  // No canvas above it in the hierarchy.
  bool IsRootCanvas() const;
  // The topmost canvas of its hierarchy (itself for a root canvas).
  const Canvas* RootCanvas() const;
  RectTransform* GetRectTransform() const;

  // Lays a root overlay canvas over the screen now.
  void Refresh();

  void OnCreate() override;
  void Update() override;

 private:
  RenderMode _mode = RenderMode::ScreenSpaceOverlay;
  float _scaleFactor = 1;
  int _sortingOrder = 0;
  // What the last Refresh laid out for, so Update redoes it only after a change.
  int _laidWidth = -1;
  int _laidHeight = -1;
  float _laidScale = 0;
};

}  // namespace Platform
