/*
 * Checks rectangle visibility and the edge setters on a 1000 x 2000 screen, with a new canvas for
 * each test. Panels are placed relative to the canvas centre, so the expected corner counts and
 * edge positions follow from the screen size by simple arithmetic.
 */
#include "core/tools/ShellUIRectExtensions.h"

#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Selvik::Tools::Extensions;
using Platform::RectTransform;
using Platform::SceneObject;
using Platform::Vector2;

namespace {

class ShellUIRectExtensionsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Device::Settings().screenWidth = 1000;
    Platform::Device::Settings().screenHeight = 2000;
    canvas = SceneObject::Create("Canvas")->AddComponent<Platform::Canvas>();
  }

  RectTransform* Panel(Vector2 size, Vector2 position) {
    auto* rect = SceneObject::Create("Panel", canvas->Owner())->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
  }

  Platform::Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(ShellUIRectExtensionsTest, CornersAreCountedAgainstTheScreen) {
  struct Case {
    const char* what;
    Vector2 position;
    int corners;
  };
  // 200 x 200 panels around the centre (500, 1000) moved by `position`.
  for (Case c : {Case{"centred", {0, 0}, 4}, Case{"half past the right edge", {500, 0}, 2},
                 Case{"past the top-right corner", {500, 1000}, 1}, Case{"off screen", {900, 0}, 0}}) {
    SCOPED_TRACE(c.what);
    // A panel reaches 100 each way from its centre. At {500, 0} its x runs from 900 to 1100, so
    // only the two left corners are on screen; at {500, 1000} only the bottom-left one at (900,
    // 1900) is; at {900, 0} even the left edge, at 1300, is outside.
    RectTransform* rect = Panel({200, 200}, c.position);
    EXPECT_EQ(ShellUIRectExtensions::CountCornersVisibleFrom(rect, nullptr), c.corners);
    EXPECT_EQ(ShellUIRectExtensions::IsVisible(rect), c.corners > 0);
    EXPECT_EQ(ShellUIRectExtensions::IsFullyVisible(rect), c.corners == 4);
  }
}

TEST_F(ShellUIRectExtensionsTest, AbsentRectangleShowsNoCorner) {
  Platform::Handle<RectTransform> rect = Panel({200, 200}, {0, 0});
  Platform::Destroy(rect->Owner());
  Step();
  // The handle here refers to a destroyed object, while the next check passes a plain null;
  // neither counts as visible.
  EXPECT_EQ(ShellUIRectExtensions::CountCornersVisibleFrom(rect, nullptr), 0);
  EXPECT_FALSE(ShellUIRectExtensions::IsVisible(nullptr));
}

TEST_F(ShellUIRectExtensionsTest, EdgeSettersMoveOneEdgeEach) {
  auto* rect = SceneObject::Create("Banner", canvas->Owner())->AddComponent<RectTransform>();
  // Anchors at 0 and 1 with no size delta make the banner fill the canvas, so each setter's number
  // is an inset from its own edge.
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({0, 0});
  rect->SetAnchoredPosition({0, 0});

  ShellUIRectExtensions::SetLeft(rect, 10);
  ShellUIRectExtensions::SetRight(rect, 20);
  ShellUIRectExtensions::SetTop(rect, 30);
  ShellUIRectExtensions::SetBottom(rect, 40);

  EXPECT_EQ(rect->OffsetMin(), (Vector2{10, 40}));
  // Right and top insets turn negative because this offset is measured from the upper right
  // anchor: 1000 - 20 = 980 and 2000 - 30 = 1970 in the corners below.
  EXPECT_EQ(rect->OffsetMax(), (Vector2{-20, -30}));
  auto corners = rect->GetWorldCorners();
  EXPECT_NEAR(corners[0].x, 10, 1e-3);
  EXPECT_NEAR(corners[0].y, 40, 1e-3);
  EXPECT_NEAR(corners[2].x, 980, 1e-3);
  EXPECT_NEAR(corners[2].y, 1970, 1e-3);
  ShellUIRectExtensions::SetLeft(nullptr, 1);
}
