// Screen: the screen's size and its safe area, the part of it clear of a phone's notch, rounded
// corners and home indicator, where controls must sit. Pixels with the origin at the lower-left
// corner, as the UI's. A desktop window has no notch: its safe area is the whole drawable (the
// window says so when it opens); tests set a phone's.
//
//   Platform::Rect safe = Platform::Screen::SafeArea();
//   float topInset = Platform::Screen::Height() - safe.YMax();      // pixels under the notch
//   Platform::Screen::SetSafeArea({0, 102, 1080, 1920 - 102 - 132});   // a test's phone
//
// The safe area is kept as the margins it leaves at each edge, so a resize of the window keeps
// the margins and the area follows the new size. Main-thread only.
#pragma once

#include "platform/Math.h"

namespace Platform {

class Screen {
 public:
  Screen() = delete;

  // Device::ScreenWidth and ScreenHeight.
  static int Width();
  static int Height();

  // The safe area on the current screen; an empty rectangle when the margins leave nothing.
  static Rect SafeArea();
  // A rectangle inside the screen, of finite position and size >= 0 (what a phone reports);
  // another is refused with an error and the safe area stays.
  static void SetSafeArea(Rect area);
  // The whole screen (no margins).
  static void ResetSafeArea();
};

}  // namespace Platform
