/*
 * Turns the screen size into a canvas scale factor. Update compares the screen with the size Apply
 * last stored and calls it only on a difference, so a changed reference or match waits for the
 * next Apply.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/Device.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

namespace Platform {

PLATFORM_REGISTER_COMPONENT(CanvasScaler, "Platform.UI.CanvasScaler")
    .Member("referenceResolution", &CanvasScaler::referenceResolution)
    .Member("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);

float CanvasScaler::ScaleFor(int width, int height) const {
  // Written as !(x > 0) so that a NaN reference also falls back to 1.
  if (width <= 0 || height <= 0 || !(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  // A blend in log space: halfway between double and half is 1, not 1.25.
  const float logWidth = std::log2(width / referenceResolution.x);
  const float logHeight = std::log2(height / referenceResolution.y);
  // 1440 x 1280 at match 0.5: the logs are 1 and 0, giving 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::Apply() {
  _width = Device::ScreenWidth();
  _height = Device::ScreenHeight();
  if (auto* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(ScaleFor(_width, _height));
}

void CanvasScaler::Update() {
  if (Device::ScreenWidth() != _width || Device::ScreenHeight() != _height) Apply();
}

}  // namespace Platform
