// The window draws the widgets as their state says (an input field's text, selection and caret)
// and the system's events reach them, checked from the window's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/UI.h"
#include "tests/platform/window/WindowTestFixture.h"
#include "tests/support/PictureCheck.h"

using namespace Platform;

namespace {

// Drives an input field, a slider and a dropdown with mouse, key and text events pushed into the
// window, then compares both their state and the picture drawn. The fixture adds an EventSystem to
// the canvas scene, and a Frame() after the pushed events lets the widgets take them and be drawn
// before the pixels are read. The parts of a widget have clearly different colours, so a search by
// colour within a known rectangle tells where a part lies. Positions are screen pixels with y
// growing upward, turned by WindowPixel() into the window's own for the events.
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};
constexpr Color kPaper{0.95f, 0.95f, 0.95f, 1};
constexpr Color kCaret{0.9f, 0.1f, 0.1f, 1};
constexpr Color kSelection{0.2f, 0.8f, 0.3f, 1};

using Box = PictureCheck::Found;

// Where the pixels near the colour lie in the area.
Box Find(const PictureCheck& picture, Rect area, Color color, float tolerance = 0.2f) {
  return picture.Find(area, color, tolerance);
}

class WindowWidgetsTest : public WindowCanvasTest {
 protected:
  void SetUp() override {
    WindowCanvasTest::SetUp();
    // The base set-up can end without a window; there is then nothing to send events to.
    if (!window) return;
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  // A press and a release of the mouse at a screen point, through the window's events.
  void Click(Vector2 screen) {
    // The pointer moves first, so that it already stands on the target when the button goes down.
    window->PushMouseMotion(WindowPixel(screen));
    window->PushMouseButton(true, WindowPixel(screen));
    // Press and release get a frame each, so the widget sees the button held before it is let go.
    // The second frame also means that a picture read after Click() shows the result.
    Frame();
    window->PushMouseButton(false, WindowPixel(screen));
    Frame();
  }

  // A 500 x 80 field in the middle of the screen (x 110 to 610, y 600 to 680).
  InputField* NewField() {
    SceneObject* object = SceneObject::Create("Field", canvas->Owner());
    auto* background = object->AddComponent<Image>();
    background->SetColor(kPaper);
    background->GetRectTransform()->SetSizeDelta({500, 80});
    background->GetRectTransform()->SetAnchoredPosition({0, 0});
    auto* field = object->AddComponent<InputField>();
    auto* text = SceneObject::Create("Text", object)->AddComponent<Text>();
    // Anchors in opposite corners with no extra size stretch the text over the whole field, so it
    // follows the field's size.
    text->GetRectTransform()->SetAnchorMin({0, 0});
    text->GetRectTransform()->SetAnchorMax({1, 1});
    text->GetRectTransform()->SetSizeDelta({0, 0});
    text->SetFontSize(40);
    text->SetColor(kInk);
    text->SetAlignment(TextAnchor::MiddleLeft);
    // The text covers the field and must not catch the clicks meant for it.
    text->SetRaycastTarget(false);
    field->SetTextComponent(text);
    field->SetCaretColor(kCaret);
    field->SetCaretWidth(3);
    field->SetSelectionColor(kSelection);
    // A rate of 0 keeps the caret lit, so that the tests find it whichever frame they read.
    field->SetCaretBlinkRate(0);
    return field;
  }

  // The rectangle NewField() makes: 360 - 250 = 110 and 640 - 40 = 600. Change the two together.
  static constexpr Rect kFieldArea{110, 600, 500, 80};
};

}  // namespace

TEST_F(WindowWidgetsTest, TypedTextShowsInTheFieldWithItsCaretAndSelection) {
  InputField* field = NewField();
  Frame();
  EXPECT_EQ(Find(PictureCheck(window->ReadPixels()), kFieldArea, kCaret).count, 0) << "no focus: no caret";

  Click({360, 640});
  ASSERT_TRUE(field->IsFocused());
  window->PushText("Hello");
  Frame();
  PictureCheck typed(window->ReadPixels());
  const Box ink = Find(typed, kFieldArea, kInk, 0.25f);
  const Box caret = Find(typed, kFieldArea, kCaret);
  ASSERT_GT(ink.count, 100);
  ASSERT_GT(caret.count, 40);
  // Allows the caret to start from 2 pixels before to 6 pixels after the last inked column.
  EXPECT_NEAR(caret.minX, ink.maxX + 2, 4) << "the caret stands after the last letter";
  EXPECT_LE(caret.maxX - caret.minX, 4);
  EXPECT_GT(caret.maxY - caret.minY, 30) << "as tall as the line";

  // One press for each letter of "Hello". The release in a frame of its own makes them five
  // separate presses rather than one held key.
  for (int i = 0; i < 5; ++i) {
    window->PushKey(true, static_cast<int>(KeyCode::LeftArrow));
    Frame();
    window->PushKey(false, static_cast<int>(KeyCode::LeftArrow));
    Frame();
  }
  EXPECT_EQ(field->CaretPosition(), 0);
  EXPECT_NEAR(Find(PictureCheck(window->ReadPixels()), kFieldArea, kCaret).maxX, ink.minX, 4)
      << "moved before the first letter";

  // Positions count the gaps between letters, so 1 to 4 selects "ell" and leaves 'H' and 'o'
  // outside.
  field->SetSelection(1, 4);
  Frame();
  std::string error;
  EXPECT_TRUE(window->SaveScreenshot(OutputPath("input-field-selection.png"), error)) << error;
  const Box selection = Find(PictureCheck(window->ReadPixels()), kFieldArea, kSelection);
  EXPECT_GT(selection.count, 500);
  EXPECT_GT(selection.minX, ink.minX + 10) << "'H' is not selected";
  EXPECT_LT(selection.maxX, ink.maxX - 10) << "'o' is not selected";

  // Return ends the editing: the focus, the caret and the selection go, while the text is kept.
  window->PushKey(true, static_cast<int>(KeyCode::Return));
  Frame();
  EXPECT_FALSE(field->IsFocused());
  PictureCheck ended(window->ReadPixels());
  EXPECT_EQ(Find(ended, kFieldArea, kCaret).count, 0);
  EXPECT_EQ(Find(ended, kFieldArea, kSelection).count, 0);
  // The count may differ by a tenth, as 90 pixels in 900, for edge pixels near the colour limit.
  EXPECT_NEAR(Find(ended, kFieldArea, kInk, 0.25f).count, ink.count, ink.count / 10) << "the text stays";
}

TEST_F(WindowWidgetsTest, AClickPutsTheCaretWhereTheGlyphsAre) {
  InputField* field = NewField();
  field->SetText("iiiiWWWW");
  // Nothing has clicked the field yet, and without focus no caret would be drawn to measure.
  field->ActivateInputField();
  // Narrow letters then wide ones: a caret placed by widths other than the font's misses.
  for (int position : {4, 6}) {
    SCOPED_TRACE(position);
    field->SetCaretPosition(position);
    Frame();
    const Box caret = Find(PictureCheck(window->ReadPixels()), kFieldArea, kCaret);
    ASSERT_GT(caret.count, 40);
    // Moves the caret away first, so that the position read afterwards can come only from the
    // click.
    field->SetCaretPosition(0);
    // Aims 2 pixels right of the drawn caret's middle, which is still nearest to the same gap
    // between letters.
    Click({(caret.minX + caret.maxX) / 2 + 2, 640});
    EXPECT_EQ(field->CaretPosition(), position);
  }
}

TEST_F(WindowWidgetsTest, ADraggedSliderFillsToTheHandleAndOnlyTheHandleShowsTheHold) {
  constexpr Color kTrack{0.5f, 0.5f, 0.55f, 1};
  constexpr Color kFill{0.2f, 0.8f, 0.3f, 1};
  // The track is 400 x 40 in the middle of the screen: x 160 to 560, y 620 to 660.
  SceneObject* object = SceneObject::Create("Slider", canvas->Owner());
  auto* track = object->AddComponent<Image>();
  track->SetColor(kTrack);
  track->GetRectTransform()->SetSizeDelta({400, 40});
  auto* slider = object->AddComponent<Slider>();
  auto* fill = SceneObject::Create("Fill", object)->AddComponent<Image>();
  fill->SetColor(kFill);
  // The fill lies over the track and must not take the press meant for the slider.
  fill->SetRaycastTarget(false);
  fill->GetRectTransform()->SetSizeDelta({0, 0});
  auto* handle = SceneObject::Create("Handle", object)->AddComponent<Image>();
  handle->SetColor(kCaret);
  handle->GetRectTransform()->SetSizeDelta({20, 0});
  slider->SetFillRect(fill->GetRectTransform());
  slider->SetHandleRect(handle->GetRectTransform());

  // Presses at a tenth of the track, (200 - 160) / 400, and drags in a later frame, so the value
  // has to follow the movement and not just the press.
  window->PushMouseMotion(WindowPixel({200, 640}));
  window->PushMouseButton(true, WindowPixel({200, 640}));
  Frame();
  window->PushMouseMotion(WindowPixel({460, 640}));
  Frame();
  // (460 - 160) / 400 = 0.75.
  EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
  PictureCheck held(window->ReadPixels());
  // Samples 3 pixels inside the track's left end. Either colour will do, since the question is
  // whether the track still reaches that far.
  EXPECT_TRUE(held.Near({163, 640}, kTrack, 0.05f) || held.Near({163, 640}, kFill, 0.05f))
      << "the track keeps its size while held";
  // The 20 wide handle covers x 450 to 470, so the fill is measured up to 445 and the bare track
  // from 475.
  EXPECT_GT(held.FractionNear({165, 625, 280, 30}, kFill, 0.05f), 0.95) << "filled up to the handle";
  EXPECT_GT(held.FractionNear({475, 625, 80, 30}, kTrack, 0.05f), 0.95) << "the rest of the track";
  // The held handle is looked for at 0.82 of its colour, a red of 0.738 instead of 0.9. The
  // tolerance of 0.05 keeps the two apart, so a handle that did not darken is not counted.
  const Box darkened = Find(held, {440, 615, 40, 50}, {kCaret.r * 0.82f, kCaret.g * 0.82f, kCaret.b * 0.82f, 1}, 0.05f);
  EXPECT_GT(darkened.count, 200) << "the held handle darkens";
  EXPECT_NEAR((darkened.minX + darkened.maxX) / 2, 460, 2);

  window->PushMouseButton(false, WindowPixel({460, 640}));
  Frame();
  EXPECT_GT(Find(PictureCheck(window->ReadPixels()), {440, 615, 40, 50}, kCaret, 0.05f).count, 300)
      << "released: its own colour";
}

TEST_F(WindowWidgetsTest, ADropdownShowsItsListOverTheScreenAndTheChosenOptionAfter) {
  // The dropdown is 300 x 60 at x 210 to 510, y 900 to 960; its rows open below it, 60 high.
  SceneObject* object = SceneObject::Create("Dropdown", canvas->Owner());
  auto* face = object->AddComponent<Image>();
  face->SetColor(kPaper);
  face->GetRectTransform()->SetSizeDelta({300, 60});
  face->GetRectTransform()->SetAnchoredPosition({0, 290});
  auto* dropdown = object->AddComponent<Dropdown>();
  auto* caption = SceneObject::Create("Caption", object)->AddComponent<Text>();
  caption->GetRectTransform()->SetSizeDelta({280, 60});
  caption->SetFontSize(32);
  caption->SetColor(kInk);
  caption->SetAlignment(TextAnchor::MiddleLeft);
  caption->SetRaycastTarget(false);
  dropdown->SetCaptionText(caption);
  dropdown->AddOptions({"Easy", "Normal", "Hard"});
  dropdown->SetItemTextColor(kInk);
  dropdown->SetSelectedItemColor(kSelection);
  // Something drawn after the dropdown, where its list will lie.
  auto* cover = SceneObject::Create("Cover", canvas->Owner())->AddComponent<Image>();
  cover->SetColor(kCaret);
  cover->GetRectTransform()->SetSizeDelta({700, 300});
  // The cover spans y 590 to 890 and x 10 to 710, behind nearly all of the list. As a later
  // sibling of the dropdown it would hide the rows if they were drawn in plain tree order.
  cover->GetRectTransform()->SetAnchoredPosition({0, 100});

  // Where the words lie: the left part of the caption and of each row.
  const Rect captionArea{215, 905, 120, 50};
  // Row 0 covers y 836 to 896 and row 2 starts at 716. The rows begin 4 below the dropdown's lower
  // edge at 900 and are measured 4 in from its sides.
  const auto row = [](int i) { return Rect{214, 896 - 60.0f * (i + 1), 292, 60}; };
  const auto words = [&](int i) { return Rect{220, row(i).y + 5, 120, 50}; };
  Frame();
  PictureCheck closed(window->ReadPixels());
  EXPECT_TRUE(closed.HasText(captionArea, kInk, 0.25f));
  // Proves that the cover shows here while the list is closed, which gives the later checks on
  // this row their meaning.
  EXPECT_GT(closed.FractionNear(row(1), kCaret, 0.05f), 0.95);

  Click({360, 930});
  ASSERT_TRUE(dropdown->IsExpanded());
  PictureCheck open(window->ReadPixels());
  // Measured at the right end, x 400 to 500, where no word disturbs the row's colour. No option
  // has been picked yet, so the first one counts as chosen.
  EXPECT_GT(open.FractionNear({400, row(0).y + 5, 100, 50}, kSelection, 0.05f), 0.95) << "the chosen row";
  std::string error;
  EXPECT_TRUE(window->SaveScreenshot(OutputPath("dropdown-open.png"), error)) << error;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(open.HasText(words(i), kInk, 0.25f));
    EXPECT_LT(open.FractionNear(row(i), kCaret, 0.1f), 0.01) << "over what lies under it";
  }

  // The middle of the third row, y 746, which is "Hard" at index 2.
  Click({360, row(2).y + 30});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->Value(), 2);
  PictureCheck chosen(window->ReadPixels());
  EXPECT_GT(chosen.FractionNear(row(1), kCaret, 0.05f), 0.95) << "the list is gone";
  // Both pictures are searched in the same place with the same colour and tolerance, so the counts
  // can differ only through the caption drawn there.
  const Box hard = Find(chosen, captionArea, kInk, 0.25f);
  const Box easy = Find(closed, captionArea, kInk, 0.25f);
  EXPECT_NE(hard.count, easy.count) << "the caption shows another word";
  EXPECT_EQ(caption->GetText(), "Hard");
}
