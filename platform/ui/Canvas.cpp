/*
 * Sizes and places a root overlay canvas so that it exactly covers the screen at its scale factor.
 * Setters and OnCreate lay it out through Refresh, and Update does so again when the screen size
 * or scale differs from the last layout.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

namespace Platform {

void Canvas::SetMode(RenderMode mode) {
  _mode = mode;
  Refresh();
}

void Canvas::SetScaleFactor(float scaleFactor) {
  // The finite test is needed for NaN, which would pass the comparison with 0.
  if (!std::isfinite(scaleFactor) || scaleFactor <= 0) {
    Log::Error(fmt::format("[UI] Scale factor {} refused for canvas '{}': it must be a number above 0; it stays {}.",
                           scaleFactor, Name(), _scaleFactor));
    return;
  }
  _scaleFactor = scaleFactor;
  Refresh();
}

bool Canvas::IsRootCanvas() const { return RootCanvas() == this; }

const Canvas* Canvas::RootCanvas() const {
  const Canvas* root = this;
  SceneObject* owner = Owner();
  // Walks all the way up, so the topmost canvas wins over nearer ones.
  for (SceneObject* o = owner ? owner->Parent() : nullptr; o; o = o->Parent())
    if (const Canvas* canvas = o->GetComponent<Canvas>()) root = canvas;
  return root;
}

RectTransform* Canvas::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::Refresh() {
  if (!Owner() || _mode != RenderMode::ScreenSpaceOverlay || !IsRootCanvas()) return;
  RectTransform* rect = GetRectTransform();
  if (!rect) return;
  const int width = Device::ScreenWidth();
  const int height = Device::ScreenHeight();
  rect->SetPivot({0.5f, 0.5f});
  // Size times scale gives the screen: 1920 by 1080 at scale 2 becomes 960 by 540, centred at
  // (960, 540).
  rect->SetSizeDelta(Vector2{static_cast<float>(width), static_cast<float>(height)} / _scaleFactor);
  Transform().SetLocalScale({_scaleFactor, _scaleFactor, _scaleFactor});
  Transform().SetRotation(Quaternion::Identity());
  Transform().SetPosition({width / 2.0f, height / 2.0f, 0});
  _laidWidth = width;
  _laidHeight = height;
  _laidScale = _scaleFactor;
}

void Canvas::OnCreate() {
  // Must come before Refresh, which gives up without a RectTransform.
  if (!GetRectTransform()) Owner()->AddComponent<RectTransform>();
  Refresh();
}

void Canvas::Update() {
  if (Device::ScreenWidth() != _laidWidth || Device::ScreenHeight() != _laidHeight ||
      _scaleFactor != _laidScale)
    Refresh();
}

}  // namespace Platform
