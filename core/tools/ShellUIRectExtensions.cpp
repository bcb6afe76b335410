/*
 * Judges whether UI rectangles are on screen by counting their world corners inside the screen's
 * pixel bounds, and moves single edges by rewriting one offset component. Each visibility test
 * ends in the same corner count and differs only in the threshold it sets.
 */
#include "core/tools/ShellUIRectExtensions.h"

#include "platform/Device.h"

namespace Selvik::Tools::Extensions {

using Platform::RectTransform;

int ShellUIRectExtensions::CountCornersVisibleFrom(const Platform::Handle<RectTransform>& rect,
                                                    const Platform::Camera* camera) {
  if (!rect) return 0;
  const Platform::Rect screen{0, 0, static_cast<float>(Platform::Device::ScreenWidth()),
                              static_cast<float>(Platform::Device::ScreenHeight())};
  int visible = 0;
  for (const Platform::Vector3& corner : rect->GetWorldCorners())
    if (screen.Contains({corner.x, corner.y})) ++visible;
  return visible;
}

bool ShellUIRectExtensions::IsVisibleFrom(const Platform::Handle<RectTransform>& rect, const Platform::Camera* camera) {
  return CountCornersVisibleFrom(rect, camera) > 0;
}

bool ShellUIRectExtensions::IsFullyVisibleFrom(const Platform::Handle<RectTransform>& rect,
                                               const Platform::Camera* camera) {
  // A rectangle has four corners, so 3 inside passes IsVisibleFrom but fails here; an absent one
  // counts 0 and fails both.
  return CountCornersVisibleFrom(rect, camera) == 4;
}

bool ShellUIRectExtensions::IsVisible(const Platform::Handle<RectTransform>& rect) { return IsVisibleFrom(rect, nullptr); }

bool ShellUIRectExtensions::IsFullyVisible(const Platform::Handle<RectTransform>& rect) {
  return IsFullyVisibleFrom(rect, nullptr);
}

void ShellUIRectExtensions::SetLeft(RectTransform* rect, float left) {
  if (rect) rect->SetOffsetMin({left, rect->OffsetMin().y});
}

void ShellUIRectExtensions::SetRight(RectTransform* rect, float right) {
  // The upper-right offset grows outwards from its anchor, so an inward distance is stored
  // negated: 16 becomes x = -16, while y is read back and kept.
  if (rect) rect->SetOffsetMax({-right, rect->OffsetMax().y});
}

void ShellUIRectExtensions::SetTop(RectTransform* rect, float top) {
  if (rect) rect->SetOffsetMax({rect->OffsetMax().x, -top});
}

void ShellUIRectExtensions::SetBottom(RectTransform* rect, float bottom) {
  if (rect) rect->SetOffsetMin({rect->OffsetMin().x, bottom});
}

}  // namespace Selvik::Tools::Extensions
