/*
 * Reports the screen size and keeps the safe area as four edge margins, not as a rectangle.
 * SetSafeArea turns a rectangle into margins, and SafeArea works the rectangle out again from the
 * size at that moment, so the margins hold when the size changes. In both, y is measured from the
 * bottom edge.
 */
#include "platform/Screen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"

namespace Platform {
namespace {

// Pixels kept free at each edge.
struct Margins {
  float left = 0, right = 0, top = 0, bottom = 0;
};

Margins& SafeMargins() {
  static Margins margins;
  return margins;
}

// Sub-pixel slack for a rectangle computed in floats from the screen's own size.
constexpr float kSlack = 0.5f;

}  // namespace

int Screen::Width() { return Device::ScreenWidth(); }
int Screen::Height() { return Device::ScreenHeight(); }

Rect Screen::SafeArea() {
  const Margins& m = SafeMargins();
  const auto width = static_cast<float>(Width()), height = static_cast<float>(Height());
  // Margins taken on a larger screen may not fit this one: a left margin of 300 on a width of 200
  // gives x 200 and width 0.
  const float x = std::min(m.left, width), y = std::min(m.bottom, height);
  return {x, y, std::max(width - m.left - m.right, 0.0f), std::max(height - m.bottom - m.top, 0.0f)};
}

void Screen::SetSafeArea(Rect area) {
  const auto width = static_cast<float>(Width()), height = static_cast<float>(Height());
  // NaN fails every comparison, so the range checks below would let it through.
  const bool finite = std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) &&
                      std::isfinite(area.height);
  if (!finite || area.width < 0 || area.height < 0 || area.x < -kSlack || area.y < -kSlack ||
      area.x + area.width > width + kSlack || area.y + area.height > height + kSlack) {
    Log::Error(fmt::format("[Screen] Safe area ({}, {}, {} x {}) refused: it must lie inside the {} x {} screen "
                           "with a size of 0 or more; it stays as it was.",
                           area.x, area.y, area.width, area.height, Width(), Height()));
    return;
  }
  Margins& m = SafeMargins();
  // The slack admits an x of -0.3, which becomes a margin of 0. On a height of 1920, an area with
  // y 100 and height 1700 gives bottom 100 and top 120.
  m.left = std::max(area.x, 0.0f);
  m.bottom = std::max(area.y, 0.0f);
  m.right = std::max(width - area.x - area.width, 0.0f);
  m.top = std::max(height - area.y - area.height, 0.0f);
}

void Screen::ResetSafeArea() { SafeMargins() = {}; }

PARVENZA_TEST_RESET("Platform::Screen", State, &Screen::ResetSafeArea);

}  // namespace Platform
