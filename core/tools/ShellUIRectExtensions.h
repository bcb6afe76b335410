// ShellUIRectExtensions: on-screen tests and edge offsets of UI rectangles.
//
//   if (!ShellUIRectExtensions::IsFullyVisible(popupRect)) ...;
//   ShellUIRectExtensions::SetTop(banner, 120);      // 120 units below the top anchor
//   ShellUIRectExtensions::SetLeft(banner, 16);
//
// The corner test compares the rectangle's world corners with the screen rectangle in pixels
// (Platform::Device screen size): a true on-screen test for UI under a screen-overlay canvas. The
// camera arguments are not used. Main-thread only.
#pragma once

#include "platform/Engine.h"
#include "platform/UI.h"

namespace Platform {
class Camera;
}

namespace Selvik::Tools::Extensions {

class ShellUIRectExtensions {
 public:
  ShellUIRectExtensions() = delete;

  // How many of the four world corners lie inside (0, 0, screen width, screen height); 0 for an
  // absent rectangle.
  static int CountCornersVisibleFrom(const Platform::Handle<Platform::RectTransform>& rect, const Platform::Camera* camera);
  static bool IsVisibleFrom(const Platform::Handle<Platform::RectTransform>& rect, const Platform::Camera* camera);
  static bool IsFullyVisibleFrom(const Platform::Handle<Platform::RectTransform>& rect, const Platform::Camera* camera);
  static bool IsVisible(const Platform::Handle<Platform::RectTransform>& rect);
  static bool IsFullyVisible(const Platform::Handle<Platform::RectTransform>& rect);

  // Edges measured inwards from the anchors; each keeps the other component of the offset it
  // changes. A null rectangle is ignored.
  static void SetLeft(Platform::RectTransform* rect, float left);
  static void SetRight(Platform::RectTransform* rect, float right);
  static void SetTop(Platform::RectTransform* rect, float top);
  static void SetBottom(Platform::RectTransform* rect, float bottom);
};

}  // namespace Selvik::Tools::Extensions
