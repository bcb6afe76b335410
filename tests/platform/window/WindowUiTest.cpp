// The UI renderer lays texts out as their settings say and passes panel groups' opacity down,
// checked from the window's picture (no camera: the sky colour behind the UI).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/Rendering.h"
#include "platform/UI.h"
#include "tests/platform/window/WindowTestFixture.h"
#include "tests/support/PictureCheck.h"

using namespace Platform;

namespace {

// Draws texts, a panel group and rect masks on the fixture's canvas and judges them by the pixels
// read back from the window. The tests build their objects under the canvas, call Frame() so that
// the new state is drawn, then search or sample the picture; a setting changed after the last
// Frame() would not show in it. Positions are screen pixels with y growing upward, and an object
// anchored at {0, 0} has its centre at (360, 640).
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};

// Where the dark ink lies in the area.
PictureCheck::Found Ink(const PictureCheck& picture, Rect area) { return picture.Find(area, kInk, 0.25f); }

class WindowUiTest : public WindowCanvasTest {
 protected:
  // The text takes the colour that Ink() searches for, so a test that recolours it can no longer
  // find its glyphs.
  Text* NewText(const std::string& content, Vector2 size, Vector2 at = {0, 0}) {
    auto* text = SceneObject::Create("Text", canvas->Owner())->AddComponent<Text>();
    text->SetText(content);
    text->SetFontSize(40);
    text->SetColor(kInk);
    text->GetRectTransform()->SetSizeDelta(size);
    text->GetRectTransform()->SetAnchoredPosition(at);
    return text;
  }
};

}  // namespace

TEST_F(WindowUiTest, TextSitsInItsRectangleWhereItsAlignmentSays) {
  Text* text = NewText("Hi", {600, 300});
  const Rect area = ScreenRect(*text->GetRectTransform());
  // Anchors count row by row from the upper left: 5 gives column 5 % 3 = 2 and row 5 / 3 = 1, the
  // right end of the middle row. The cast relies on TextAnchor keeping this order.
  for (int anchor = 0; anchor < 9; ++anchor) {
    SCOPED_TRACE(anchor);
    text->SetAlignment(static_cast<TextAnchor>(anchor));
    Frame();
    const PictureCheck::Found ink = Ink(PictureCheck(window->ReadPixels()), area);
    // Without ink there is no centre to judge, so the test stops here.
    ASSERT_GT(ink.count, 50);
    const int column = anchor % 3, row = anchor / 3;
    // The ink's centre falls in the third of the rectangle the alignment names.
    const Vector2 c = ink.Centre();
    EXPECT_EQ(static_cast<int>((c.x - area.x) / (area.width / 3)), column);
    // Rows count from the top but y grows upward, so the band is turned round: a centre 250 above
    // the bottom of the 300 high rectangle lies in band 2, which is row 0.
    EXPECT_EQ(2 - static_cast<int>((c.y - area.y) / (area.height / 3)), row);
  }
}

TEST_F(WindowUiTest, LongTextWrapsAtTheRectangleWidthUnlessTold) {
  Text* text = NewText("one two three four five six", {260, 400});
  const Rect area = ScreenRect(*text->GetRectTransform());
  // Spans the screen's whole width, so that ink past the rectangle's edge is found as well.
  const Rect wide{0, area.y, 720, area.height};
  Frame();
  const PictureCheck::Found wrapped = Ink(PictureCheck(window->ReadPixels()), wide);
  EXPECT_GT(wrapped.maxY - wrapped.minY, 3 * 40) << "several lines";
  EXPECT_LE(wrapped.maxX, area.x + area.width + 1) << "none past the right edge";
  text->SetWrapsLines(false);
  Frame();
  const PictureCheck::Found line = Ink(PictureCheck(window->ReadPixels()), wide);
  EXPECT_LT(line.maxY - line.minY, 60) << "one line";
  // The 260 wide rectangle ends at x 490, so the unwrapped line has to reach beyond 590.
  EXPECT_GT(line.maxX, area.x + area.width + 100) << "running over the edge";
}

TEST_F(WindowUiTest, PanelGroupOpacityFadesEverythingUnderIt) {
  auto* panel = SceneObject::Create("Panel", canvas->Owner())->AddComponent<Image>();
  panel->SetColor({1, 0, 0, 1});
  panel->GetRectTransform()->SetSizeDelta({400, 400});
  auto* group = panel->Owner()->AddComponent<PanelGroup>();
  const Color sky = RenderSettings::SkyColor();
  struct Case {
    float alpha;
    Color expected;
  };
  // The panel's own colour stays pure red, so any change comes from the group. At 0.5 half of the
  // sky shows through: a sky red of 0.4 would give (1 + 0.4) / 2 = 0.7.
  for (const Case c : {Case{1, {1, 0, 0, 1}},
                       Case{0.5f, {(1 + sky.r) / 2, sky.g / 2, sky.b / 2, 1}},
                       Case{0, sky}}) {
    SCOPED_TRACE(c.alpha);
    group->SetAlpha(c.alpha);
    Frame();
    EXPECT_TRUE(PictureCheck(window->ReadPixels()).Near({360, 640}, c.expected, 0.02f));
  }
}

TEST_F(WindowUiTest, RectMaskClipsWhatLiesUnderItToItsRectangle) {
  // A 200 x 200 viewport in the middle; under it a red strip three times as wide.
  auto* viewport = SceneObject::Create("Viewport", canvas->Owner())->AddComponent<RectTransform>();
  viewport->SetSizeDelta({200, 200});
  viewport->Owner()->AddComponent<RectMask>();
  auto* strip = SceneObject::Create("Strip", viewport->Owner())->AddComponent<Image>();
  strip->SetColor({1, 0, 0, 1});
  // The strip would cover x 60 to 660, while the viewport lets through 260 to 460. The samples at
  // 455 and 510 lie on either side of that edge.
  strip->GetRectTransform()->SetSizeDelta({600, 200});
  // Drawn after the masked tree: not clipped.
  auto* after = SceneObject::Create("After", canvas->Owner())->AddComponent<Image>();
  after->SetColor({0, 0, 1, 1});
  after->GetRectTransform()->SetSizeDelta({40, 40});
  // Puts the square at y 940, above the viewport's top at 740, so it would vanish if the mask
  // still held after its own tree.
  after->GetRectTransform()->SetAnchoredPosition({0, 300});
  const Color sky = RenderSettings::SkyColor();
  Frame();
  PictureCheck picture(window->ReadPixels());
  EXPECT_TRUE(picture.Near({360, 640}, {1, 0, 0, 1}, 0.02f));
  EXPECT_TRUE(picture.Near({360 + 95, 640}, {1, 0, 0, 1}, 0.02f));
  EXPECT_TRUE(picture.Near({360 + 150, 640}, sky, 0.02f)) << "outside the viewport";
  EXPECT_TRUE(picture.Near({360 - 150, 640}, sky, 0.02f));
  EXPECT_TRUE(picture.Near({360, 940}, {0, 0, 1, 1}, 0.02f));

  // A mask inside it that does not overlap it: nothing of its tree shows.
  auto* inner = SceneObject::Create("Inner", viewport->Owner())->AddComponent<RectTransform>();
  inner->SetSizeDelta({100, 100});
  // Inner covers x 560 to 660, wholly past the viewport's right edge at 460, so the two masks have
  // no common area.
  inner->SetAnchoredPosition({250, 0});
  inner->Owner()->AddComponent<RectMask>();
  auto* hidden = SceneObject::Create("Hidden", inner->Owner())->AddComponent<Image>();
  hidden->SetColor({0, 1, 0, 1});
  // The image would cover x 310 to 910 and so cross the viewport; green would show there if the
  // inner mask were ignored or replaced the outer one instead of narrowing it.
  hidden->GetRectTransform()->SetSizeDelta({600, 100});
  Frame();
  EXPECT_LT(PictureCheck(window->ReadPixels()).FractionNear({160, 540, 400, 200}, {0, 1, 0, 1}, 0.1f), 0.001);
}
