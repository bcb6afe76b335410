// The input field: focus by click, typing from Input's typed text, editing keys, the character
// limit, pointer selection and its events, on the manual clock.
#include "platform/ui/InputField.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A target for persistent calls.
class NameTaker : public Component {
 public:
  NameTaker() = default;
  // Declaring a copy constructor suppresses the implicit default one, which AddComponent without
  // arguments needs, so both are written out.
  NameTaker(const NameTaker&) = default;
  void SetPlayerName(std::string name) { names.push_back(std::move(name)); }
  std::vector<std::string> names;
};

class InputFieldTest : public EngineTest {
 protected:
  // Without a font every character is 0.55 x 20 = 11 units wide.
  static constexpr float kCharWidth = 11;
  // The field is 400 x 60 in the middle of a 1000 x 1000 screen; its text starts at x = 300.
  static constexpr float kLeft = 300;
  static constexpr float kMiddle = 500;

  void SetUp() override {
    EngineTest::SetUp();
    Device::Settings().screenWidth = 1000;
    Device::Settings().screenHeight = 1000;
    canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    field = NewField("Name");
    // These two records are tied to this field alone; edits in other fields a test creates do not
    // show up in them.
    field->OnValueChanged.Add([this](std::string text) { changes.push_back(std::move(text)); });
    field->OnEndEdit.Add([this](std::string text) { ends.push_back(std::move(text)); });
  }

  InputField* NewField(const char* name, Vector2 at = {0, 0}, SceneObject* parent = nullptr) {
    SceneObject* object = SceneObject::Create(name, parent ? parent : canvas->Owner());
    object->AddComponent<RectTransform>();  // templates make none by themselves
    auto* background = object->AddComponent<Image>();
    background->GetRectTransform()->SetSizeDelta({400, 60});
    background->GetRectTransform()->SetAnchoredPosition(at);
    auto* input = object->AddComponent<InputField>();
    SceneObject* textObject = SceneObject::Create("Text", object);
    textObject->AddComponent<RectTransform>();
    auto* text = textObject->AddComponent<Text>();
    // Anchors on opposite corners with a zero size delta stretch the text over the whole field, so
    // it starts at the field's left edge, which kLeft and AtBoundary rely on.
    text->GetRectTransform()->SetAnchorMin({0, 0});
    text->GetRectTransform()->SetAnchorMax({1, 1});
    text->GetRectTransform()->SetSizeDelta({0, 0});
    text->SetFontSize(20);
    text->SetAlignment(TextAnchor::MiddleLeft);
    // Presses have to land on the background image, which shares its object with the input field.
    text->SetRaycastTarget(false);
    input->SetTextComponent(text);
    return input;
  }

  // A press and a release at the point, a frame each.
  void Tap(Vector2 at) {
    Input::FeedPointerDown(0, at);
    Step();
    Input::FeedPointerUp(0, at);
    Step();
  }
  // The text arrives in a single frame and goes to whichever field has the focus, so a test must
  // focus one first.
  void Type(const std::string& text) {
    Input::FeedText(text);
    Step();
  }
  // The key is down for one frame and up in the next, so the same key can be pressed again right
  // away.
  void Press(KeyCode key) {
    Input::FeedKeyDown(key);
    Step();
    Input::FeedKeyUp(key);
    Step();
  }
  // Gives the screen point of the gap before the character at that index in left-aligned text.
  // Fractions fall between gaps: 2.2 gives x = 300 + 24.2 = 324.2.
  static Vector2 AtBoundary(float index) { return {kLeft + index * kCharWidth, kMiddle}; }

  Canvas* canvas = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> changes;
  std::vector<std::string> ends;
};

}  // namespace

TEST_F(InputFieldTest, AClickFocusesWithAllSelectedTypingReplacesItAndEnterEndsTheEdit) {
  field->SetTextWithoutNotify("Bob");
  // The text ends at x = 333, so this tap lands beyond it. It still selects the whole text,
  // because the tap that gives the focus does not place the caret.
  Tap({kMiddle, kMiddle});
  ASSERT_TRUE(field->IsFocused());
  EXPECT_EQ(field->SelectionAnchorPosition(), 0);
  EXPECT_EQ(field->SelectionFocusPosition(), 3);

  Type("Al");
  Type("ice");
  EXPECT_EQ(field->GetText(), "Alice");
  EXPECT_EQ(field->TextComponent()->GetText(), "Alice");
  EXPECT_EQ(field->CaretPosition(), 5);
  // One event for each frame of typing, not for each letter. The first holds "Al" alone because
  // the selected "Bob" was replaced.
  EXPECT_THAT(changes, ElementsAre("Al", "Alice"));
  EXPECT_THAT(ends, IsEmpty());

  Press(KeyCode::Return);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_THAT(ends, ElementsAre("Alice"));
  Type("zzz");
  EXPECT_EQ(field->GetText(), "Alice") << "no focus: typing goes nowhere";
}

TEST_F(InputFieldTest, EditingKeysChangeTheTextAroundTheCaret) {
  struct Case {
    const char* name;
    // The anchor is where a selection began and the focus is its moving end, so the focus may be
    // the smaller one: 3, 1 selects the same "bc" as 1, 3 but with the caret before it.
    int anchor, focus;
    KeyCode key;
    bool shift;
    const char* text;
    int expectedAnchor, expectedFocus;
  };
  const Case cases[] = {
      {"backspace deletes before the caret", 2, 2, KeyCode::Backspace, false, "acd", 1, 1},
      {"backspace at the start does nothing", 0, 0, KeyCode::Backspace, false, "abcd", 0, 0},
      {"backspace deletes the selection", 3, 1, KeyCode::Backspace, false, "ad", 1, 1},
      {"delete deletes after the caret", 2, 2, KeyCode::Delete, false, "abd", 2, 2},
      {"delete at the end does nothing", 4, 4, KeyCode::Delete, false, "abcd", 4, 4},
      {"left moves the caret", 2, 2, KeyCode::LeftArrow, false, "abcd", 1, 1},
      {"left at the start stays", 0, 0, KeyCode::LeftArrow, false, "abcd", 0, 0},
      {"left collapses a selection to its start", 1, 3, KeyCode::LeftArrow, false, "abcd", 1, 1},
      {"right collapses a selection to its end", 3, 1, KeyCode::RightArrow, false, "abcd", 3, 3},
      {"shift and left grow the selection", 2, 2, KeyCode::LeftArrow, true, "abcd", 2, 1},
      {"shift and right grow the selection", 1, 2, KeyCode::RightArrow, true, "abcd", 1, 3},
  };
  // Focused once for all cases; the check after the loop shows that none of the keys ended the
  // edit.
  field->ActivateInputField();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set without an event, so that the record of changes holds just what the keys did.
    field->SetTextWithoutNotify("abcd");
    field->SetSelection(c.anchor, c.focus);
    // Shift goes down in the same frame as the key and is let go only after the key is up, so it
    // is held when the key takes effect.
    if (c.shift) Input::FeedKeyDown(KeyCode::LeftShift);
    Press(c.key);
    if (c.shift) Input::FeedKeyUp(KeyCode::LeftShift);
    EXPECT_EQ(field->GetText(), c.text);
    EXPECT_EQ(field->SelectionAnchorPosition(), c.expectedAnchor);
    EXPECT_EQ(field->SelectionFocusPosition(), c.expectedFocus);
  }
  EXPECT_TRUE(field->IsFocused());
  EXPECT_THAT(changes, ElementsAre("acd", "ad", "abd")) << "only changes of the text are events";
}

TEST_F(InputFieldTest, TypingInTheMiddleInsertsAtTheCaret) {
  field->SetTextWithoutNotify("ad");
  field->ActivateInputField();
  field->SetCaretPosition(1);
  Type("bc");
  EXPECT_EQ(field->GetText(), "abcd");
  // The caret moves past what was inserted: 1 + 2 = 3.
  EXPECT_EQ(field->CaretPosition(), 3);
}

TEST_F(InputFieldTest, TheCharacterLimitCountsUtf16UnitsAndCutsWhatIsThere) {
  field->SetCharacterLimit(4);
  field->ActivateInputField();
  // a and b take two units and the emoji the other two, which fills the limit of 4, so c is left
  // out.
  Type("ab\xF0\x9F\x98\x80" "c");  // a, b, an emoji of two units, c
  EXPECT_EQ(field->GetText(), "ab\xF0\x9F\x98\x80");
  Type("d");
  EXPECT_EQ(field->GetText(), "ab\xF0\x9F\x98\x80") << "full: nothing more goes in";
  // Replacing the selected "a" frees one unit, so x goes in while y and z are dropped.
  field->SetSelection(0, 1);
  Type("xyz");
  EXPECT_EQ(field->GetText(), "xb\xF0\x9F\x98\x80") << "a selection makes room for what replaces it";

  // The text is x, b and the emoji, four units. Cutting at three would split the emoji's surrogate
  // pair, so it goes entirely and two units remain.
  field->SetCharacterLimit(3);
  EXPECT_EQ(field->GetText(), "xb") << "the emoji no longer fits whole";
  EXPECT_EQ(field->CaretPosition(), 1);
  field->SetText("longer than three");
  EXPECT_EQ(field->GetText(), "lon");
  // The event carries the text after the cut, not the one passed in.
  EXPECT_EQ(changes.back(), "lon");

  LogCapture log;
  field->SetCharacterLimit(-1);
  EXPECT_EQ(field->CharacterLimit(), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Character limit -1 refused for input field 'Name'"));
}

TEST_F(InputFieldTest, BytesThatAreNotUtf8AndControlCharactersNeverReachTheText) {
  LogCapture log;
  field->ActivateInputField();
  // Dropped as not UTF-8 are FF (1 byte), C0 AF (2), the encoded surrogate ED A0 80 (3) and the
  // cut sequence E2 82 (2), 8 in all. The newline and 01 are the two control characters. The valid
  // letters between them stay.
  Type("a\xFF" "b\n\x01" "c\xC0\xAF" "\xED\xA0\x80" "d\xE2\x82");
  EXPECT_EQ(field->GetText(), "abcd");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Name' dropped 8 byte(s) of typed text that are not UTF-8"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Name' dropped 2 control character(s)"));
  // Text set from code is filtered too: the line break is removed and no space takes its place.
  field->SetText("line one\nline two");
  EXPECT_EQ(field->GetText(), "line oneline two");
}

TEST_F(InputFieldTest, AClickInTheFocusedFieldPlacesTheCaretAndADragSelects) {
  field->SetTextWithoutNotify("abcdef");
  // Focused beforehand, since a tap on a field without the focus would select everything instead
  // of placing the caret.
  field->ActivateInputField();
  Tap(AtBoundary(2.2f));
  EXPECT_EQ(field->CaretPosition(), 2);
  EXPECT_FALSE(field->HasSelection());
  // 30 characters put the point at x = 630, past the text but still inside the field, which ends
  // at 700.
  Tap(AtBoundary(30));
  EXPECT_EQ(field->CaretPosition(), 6) << "past the text: its end";

  Input::FeedPointerDown(0, AtBoundary(1));
  Step();
  // The drag starts at gap 1, which becomes the anchor, and ends nearest gap 4, which becomes the
  // focus.
  Input::FeedPointerMove(0, AtBoundary(4.4f));
  Step();
  Input::FeedPointerUp(0, AtBoundary(4.4f));
  Step();
  EXPECT_EQ(field->SelectionAnchorPosition(), 1);
  EXPECT_EQ(field->SelectionFocusPosition(), 4);
  EXPECT_TRUE(field->IsFocused());

  field->TextComponent()->SetAlignment(TextAnchor::MiddleRight);
  // Right-aligned, the six characters end at x = 700. The point lies 1.4 characters before that,
  // at index 4.6, and the nearest gap is 5; rounding down would give 4.
  Tap({700 - 1.4f * kCharWidth, kMiddle});
  EXPECT_EQ(field->CaretPosition(), 5) << "right-aligned: counted from the right edge";
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditAndEscapeTakesItBack) {
  field->SetTextWithoutNotify("Bob");
  Tap({kMiddle, kMiddle});
  Type("x");
  // Nothing lies under this point: a press outside the field is enough to end the edit, without
  // another control taking the focus.
  Tap({50, 50});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_THAT(ends, ElementsAre("x"));

  Tap({kMiddle, kMiddle});
  Type("yy");
  Press(KeyCode::Escape);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(field->GetText(), "x");
  // Escape brings back "x", the text this edit began with, not the "Bob" from before the first
  // edit. Taking it back is itself a change with its own event, and the edit then ends with the
  // restored text.
  EXPECT_THAT(changes, ElementsAre("x", "yy", "x"));
  EXPECT_THAT(ends, ElementsAre("x", "x"));
}

TEST_F(InputFieldTest, OneFieldHasTheFocusAndOnlyAUsableOneTakesIt) {
  InputField* other = NewField("Other", {0, 200});
  field->ActivateInputField();
  // The other field is centred 200 units higher, so it covers y 670 to 730 and does not overlap
  // the first.
  Tap({kMiddle, 700});
  EXPECT_TRUE(other->IsFocused());
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ends.size(), 1u) << "the first ended its edit";

  // The focus has to go at once, with no frame in between.
  other->SetEnabled(false);
  EXPECT_FALSE(other->IsFocused()) << "disabled: the focus goes";
  Tap({kMiddle, 700});
  EXPECT_FALSE(other->IsFocused());

  field->SetInteractable(false);
  // Neither a click nor a direct call may focus a field that is not interactable.
  Tap({kMiddle, kMiddle});
  field->ActivateInputField();
  EXPECT_FALSE(field->IsFocused());

  field->SetInteractable(true);
  field->ActivateInputField();
  // The group sits on the canvas object, above the field, and its effect is checked after a frame.
  // This is the second end recorded; the first came when the other field took the focus.
  canvas->Owner()->AddComponent<PanelGroup>()->SetInteractable(false);
  Step();
  EXPECT_FALSE(field->IsFocused()) << "a panel group that stops interaction ends the edit";
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldTest, ThePlaceholderShowsWhileTheTextIsEmpty) {
  auto* hint = SceneObject::Create("Hint", field->Owner())->AddComponent<Text>("Your name");
  field->SetPlaceholder(hint);
  EXPECT_TRUE(hint->Enabled());
  field->SetText("Eve");
  EXPECT_FALSE(hint->Enabled());
  field->ActivateInputField();
  // With the caret at the end, each Backspace removes one letter: "Ev", "E", then nothing, which
  // brings the hint back.
  field->SetCaretPosition(3);
  for (int i = 0; i < 3; ++i) Press(KeyCode::Backspace);
  EXPECT_TRUE(hint->Enabled());
  EXPECT_EQ(field->TextComponent()->GetText(), "");
}

TEST_F(InputFieldTest, TheCaretBlinksAndLightsUpAgainOnEachEdit) {
  field->SetCaretBlinkRate(1);  // lit for half a second of each second
  EXPECT_FALSE(field->CaretVisible());
  field->ActivateInputField();
  EXPECT_TRUE(field->CaretVisible());
  // 0.6 seconds is past the lit half second, so the caret is dark.
  Step(0.6);
  EXPECT_FALSE(field->CaretVisible());
  // Typing starts the blink anew. The caret is still lit 0.45 seconds after that frame and dark at
  // 0.55. Had the old rhythm gone on, it would be dark right after the typing and lit at the last
  // check.
  Input::FeedText("a");
  Step(0.1);
  EXPECT_TRUE(field->CaretVisible());
  Step(0.45);
  EXPECT_TRUE(field->CaretVisible());
  Step(0.1);
  EXPECT_FALSE(field->CaretVisible());
  field->SetCaretBlinkRate(0);
  EXPECT_TRUE(field->CaretVisible()) << "0: always lit";
}

TEST_F(InputFieldTest, ACloneKeepsItsWiringButNotTheFocus) {
  SceneObject* page = SceneObject::CreateTemplate("Page");
  page->AddComponent<RectTransform>();
  auto* taker = page->AddComponent<NameTaker>();
  InputField* original = NewField("PlayerName", {0, 0}, page);
  original->OnEndEdit.AddPersistent(taker, &NameTaker::SetPlayerName);
  // Another field holds the focus during the cloning, which shows that a clone does not take it
  // away.
  field->ActivateInputField();

  SceneObject* copy = Instantiate(*page, canvas->Owner());
  auto* cloned = copy->FindChild("PlayerName")->GetComponent<InputField>();
  ASSERT_NE(cloned, nullptr);
  EXPECT_FALSE(cloned->IsFocused());
  EXPECT_TRUE(field->IsFocused());
  // The reference inside the page must lead to the clone's own text, not to the template's.
  EXPECT_EQ(cloned->TextComponent(), copy->FindChild("PlayerName/Text")->GetComponent<Text>());
  cloned->ActivateInputField();
  Type("Zed");
  Press(KeyCode::Return);
  // The persistent call was copied along with the page and now goes to the taker in the clone. The
  // template's taker hears nothing, and the field that had the focus before receives none of the
  // typing.
  EXPECT_THAT(copy->GetComponent<NameTaker>()->names, ElementsAre("Zed"));
  EXPECT_THAT(taker->names, IsEmpty());
  EXPECT_EQ(field->GetText(), "");
}
