/*
 * Pins down how a rectangle's anchors, size delta, anchored position, offsets and pivot combine
 * into world corners, by setting them and comparing the corners with values worked out by hand.
 * Each test starts from a canvas on a 1080 x 1920 screen, hangs panels under it and reads the
 * layout back through one corner check. Setters take effect at once, with no frame run in between;
 * a changed screen size is the exception and needs a step.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

class RectTransformTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Device::Settings().screenWidth = 1080;
    Device::Settings().screenHeight = 1920;
    canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
  }

  // A null parent is allowed and makes a root object, which gives a rectangle with no UI parent.
  RectTransform* Panel(const char* name, SceneObject* parent) {
    return SceneObject::Create(name, parent)->AddComponent<RectTransform>();
  }

  Canvas* canvas = nullptr;
};

// Corners run from (min, min) through (min, max) and (max, max) to (max, min). The tolerance
// absorbs float rounding, and a failure prints the actual corner.
void ExpectCorners(const RectTransform& rect, Vector2 min, Vector2 max) {
  auto corners = rect.GetWorldCorners();
  EXPECT_TRUE(Vector3::NearlyEqual(corners[0], {min.x, min.y, 0}, 1e-3f)) << corners[0].x << "," << corners[0].y;
  EXPECT_TRUE(Vector3::NearlyEqual(corners[1], {min.x, max.y, 0}, 1e-3f)) << corners[1].x << "," << corners[1].y;
  EXPECT_TRUE(Vector3::NearlyEqual(corners[2], {max.x, max.y, 0}, 1e-3f)) << corners[2].x << "," << corners[2].y;
  EXPECT_TRUE(Vector3::NearlyEqual(corners[3], {max.x, min.y, 0}, 1e-3f)) << corners[3].x << "," << corners[3].y;
}

}  // namespace

TEST_F(RectTransformTest, ScreenOverlayCanvasCoversTheScreenInPixels) {
  RectTransform* rect = canvas->GetRectTransform();
  ASSERT_NE(rect, nullptr) << "the canvas adds its rectangle";
  EXPECT_EQ(rect->Rect().Size(), (Vector2{1080, 1920}));
  ExpectCorners(*rect, {0, 0}, {1080, 1920});
}

TEST_F(RectTransformTest, CenteredPanelSitsAroundTheMiddleOfItsParent) {
  RectTransform* panel = Panel("Panel", canvas->Owner());
  // Default anchors and pivot are central, so the panel spreads from (540, 960): 540 - 100 = 440
  // to 640 across, 960 - 50 = 910 to 1010 up.
  panel->SetSizeDelta({200, 100});
  ExpectCorners(*panel, {440, 910}, {640, 1010});

  panel->SetAnchoredPosition({10, -20});
  ExpectCorners(*panel, {450, 890}, {650, 990});
  EXPECT_EQ(panel->AnchoredPosition(), (Vector2{10, -20}));
}

TEST_F(RectTransformTest, StretchedAnchorsFollowTheParentsSize) {
  RectTransform* panel = Panel("Panel", canvas->Owner());
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  // With stretched anchors the size delta is added to the parent's size: 1080 - 40 = 1040 wide,
  // which leaves 20 on each side.
  panel->SetSizeDelta({-40, -40});
  panel->SetAnchoredPosition({0, 0});
  ExpectCorners(*panel, {20, 20}, {1060, 1900});
  EXPECT_EQ(panel->OffsetMin(), (Vector2{20, 20}));
  EXPECT_EQ(panel->OffsetMax(), (Vector2{-20, -20}));
}

TEST_F(RectTransformTest, SettingOneOffsetMovesOnlyThatCorner) {
  RectTransform* panel = Panel("Panel", canvas->Owner());
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  panel->SetSizeDelta({0, 0});
  panel->SetAnchoredPosition({0, 0});

  // Moving one corner changes both the size delta and the anchored position, since the opposite
  // corner has to stay at (1080, 1920).
  panel->SetOffsetMin({100, 50});
  ExpectCorners(*panel, {100, 50}, {1080, 1920});
  panel->SetOffsetMax({-30, -60});
  ExpectCorners(*panel, {100, 50}, {1050, 1860});
}

TEST_F(RectTransformTest, PivotChangeKeepsTheAnchoredPosition) {
  RectTransform* panel = Panel("Panel", canvas->Owner());
  panel->SetSizeDelta({200, 100});
  // The pivot now is the lower corner, so that corner lands on the parent's middle and the panel
  // grows from there.
  panel->SetPivot({0, 0});
  EXPECT_EQ(panel->AnchoredPosition(), (Vector2{0, 0}));
  ExpectCorners(*panel, {540, 960}, {740, 1060});
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchoredPositionsWhenTheParentResizes) {
  RectTransform* panel = Panel("Panel", canvas->Owner());
  panel->SetSizeDelta({200, 100});
  RectTransform* badge = Panel("Badge", panel->Owner());
  // Both anchors sit on the panel's (max, max) corner, first (640, 1010), then (740, 1060) once
  // the panel is 400 x 200.
  badge->SetAnchorMin({1, 1});
  badge->SetAnchorMax({1, 1});
  badge->SetSizeDelta({20, 20});
  badge->SetAnchoredPosition({0, 0});
  ExpectCorners(*badge, {630, 1000}, {650, 1020});

  panel->SetSizeDelta({400, 200});

  EXPECT_EQ(badge->AnchoredPosition(), (Vector2{0, 0}));
  ExpectCorners(*badge, {730, 1050}, {750, 1070});
}

TEST_F(RectTransformTest, ScaleFactorShrinksTheCanvasInUnitsButNotOnScreen) {
  canvas->SetScaleFactor(2);
  RectTransform* rect = canvas->GetRectTransform();
  EXPECT_EQ(rect->Rect().Size(), (Vector2{540, 960}));
  ExpectCorners(*rect, {0, 0}, {1080, 1920});

  RectTransform* panel = Panel("Panel", canvas->Owner());
  // 100 units at scale 2 cover 200 pixels, hence 440 to 640 around 540.
  panel->SetSizeDelta({100, 100});
  ExpectCorners(*panel, {440, 860}, {640, 1060});
}

TEST_F(RectTransformTest, CanvasFollowsAScreenResizeAtTheNextFrame) {
  Device::Settings().screenWidth = 800;
  Device::Settings().screenHeight = 600;
  Step();
  ExpectCorners(*canvas->GetRectTransform(), {0, 0}, {800, 600});
}

TEST_F(RectTransformTest, BadScaleFactorIsRefused) {
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    // A fresh capture per value, so an earlier error can't satisfy a later check.
    LogCapture capture;
    canvas->SetScaleFactor(bad);
    EXPECT_EQ(canvas->ScaleFactor(), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Scale factor"));
  }
}

TEST_F(RectTransformTest, RectangleWithoutUiParentIsItsSizeDeltaAroundItsPosition) {
  RectTransform* loose = Panel("Loose", nullptr);
  loose->Transform().SetLocalPosition({5, 5, 0});
  loose->SetSizeDelta({10, 20});
  EXPECT_EQ(loose->AnchoredPosition(), (Vector2{5, 5}));
  ExpectCorners(*loose, {0, -5}, {10, 15});
  EXPECT_TRUE(loose->ContainsWorldPoint({1, 1, 0}));
  EXPECT_FALSE(loose->ContainsWorldPoint({11, 1, 0}));
}
