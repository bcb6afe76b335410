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

constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};
constexpr Color kPaper{0.95f, 0.95f, 0.95f, 1};
constexpr Color kCaret{0.9f, 0.1f, 0.1f, 1};
constexpr Color kSelection{0.2f, 0.8f, 0.3f, 1};

struct Box {
  int count = 0;
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// Where the pixels near the colour lie in the area.
Box Find(const PictureCheck& picture, Rect area, Color color, float tolerance = 0.2f) {
  Box box;
  for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
    for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x)
      if (picture.Near({static_cast<float>(x), static_cast<float>(y)}, color, tolerance)) {
        ++box.count;
        box.minX = std::min(box.minX, static_cast<float>(x));
        box.maxX = std::max(box.maxX, static_cast<float>(x));
        box.minY = std::min(box.minY, static_cast<float>(y));
        box.maxY = std::max(box.maxY, static_cast<float>(y));
      }
  return box;
}

class WindowWidgetsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!window) return;
    canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  // A press and a release of the mouse at a screen point, through the window's events.
  void Click(Vector2 screen) {
    window->PushMouseMotion(WindowPixel(screen));
    window->PushMouseButton(true, WindowPixel(screen));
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
    text->GetRectTransform()->SetAnchorMin({0, 0});
    text->GetRectTransform()->SetAnchorMax({1, 1});
    text->GetRectTransform()->SetSizeDelta({0, 0});
    text->SetFontSize(40);
    text->SetColor(kInk);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetRaycastTarget(false);
    field->SetTextComponent(text);
    field->SetCaretColor(kCaret);
    field->SetCaretWidth(3);
    field->SetSelectionColor(kSelection);
    field->SetCaretBlinkRate(0);
    return field;
  }

  Canvas* canvas = nullptr;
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
  EXPECT_NEAR(caret.minX, ink.maxX + 2, 4) << "the caret stands after the last letter";
  EXPECT_LE(caret.maxX - caret.minX, 4);
  EXPECT_GT(caret.maxY - caret.minY, 30) << "as tall as the line";

  for (int i = 0; i < 5; ++i) {
    window->PushKey(true, static_cast<int>(KeyCode::LeftArrow));
    Frame();
    window->PushKey(false, static_cast<int>(KeyCode::LeftArrow));
    Frame();
  }
  EXPECT_EQ(field->CaretPosition(), 0);
  EXPECT_NEAR(Find(PictureCheck(window->ReadPixels()), kFieldArea, kCaret).maxX, ink.minX, 4)
      << "moved before the first letter";

  field->SetSelection(1, 4);
  Frame();
  std::string error;
  EXPECT_TRUE(window->SaveScreenshot(OutputPath("input-field-selection.png"), error)) << error;
  const Box selection = Find(PictureCheck(window->ReadPixels()), kFieldArea, kSelection);
  EXPECT_GT(selection.count, 500);
  EXPECT_GT(selection.minX, ink.minX + 10) << "'H' is not selected";
  EXPECT_LT(selection.maxX, ink.maxX - 10) << "'o' is not selected";

  window->PushKey(true, static_cast<int>(KeyCode::Return));
  Frame();
  EXPECT_FALSE(field->IsFocused());
  PictureCheck ended(window->ReadPixels());
  EXPECT_EQ(Find(ended, kFieldArea, kCaret).count, 0);
  EXPECT_EQ(Find(ended, kFieldArea, kSelection).count, 0);
  EXPECT_NEAR(Find(ended, kFieldArea, kInk, 0.25f).count, ink.count, ink.count / 10) << "the text stays";
}

TEST_F(WindowWidgetsTest, AClickPutsTheCaretWhereTheGlyphsAre) {
  InputField* field = NewField();
  field->SetText("iiiiWWWW");
  field->ActivateInputField();
  // Narrow letters then wide ones: a caret placed by widths other than the font's misses.
  for (int position : {4, 6}) {
    SCOPED_TRACE(position);
    field->SetCaretPosition(position);
    Frame();
    const Box caret = Find(PictureCheck(window->ReadPixels()), kFieldArea, kCaret);
    ASSERT_GT(caret.count, 40);
    field->SetCaretPosition(0);
    Click({(caret.minX + caret.maxX) / 2 + 2, 640});
    EXPECT_EQ(field->CaretPosition(), position);
  }
}
