// The dropdown: its value and caption, the list a click opens over the whole UI, choosing from
// it and closing it, on the manual clock.
#include "platform/ui/Dropdown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Members are public, and Step is re-exported, because the closing lambdas below reach them
// through a DropdownTest&. Code in a TEST_F body, which is a derived class, may not use protected
// members through a reference to the base.
class DropdownTest : public EngineTest {
 public:
  using EngineTest::Step;

  // The dropdown is 300 x 50, centred 200 units above the middle of a 1000 x 1000 screen:
  // x 350 to 650, y 675 to 725. Its rows are 50 high, 4 units inside the list's edge.
  void SetUp() override {
    EngineTest::SetUp();
    Device::Settings().screenWidth = 1000;
    Device::Settings().screenHeight = 1000;
    canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    dropdown = NewDropdown({0, 200});
    // Records each announced value, so a test can tell a change that notifies from one that does
    // not.
    dropdown->OnValueChanged.Add([this](int v) { values.push_back(v); });
  }

  Dropdown* NewDropdown(Vector2 at) {
    SceneObject* object = SceneObject::Create("Difficulty", canvas->Owner());
    auto* background = object->AddComponent<Image>();
    background->GetRectTransform()->SetSizeDelta({300, 50});
    background->GetRectTransform()->SetAnchoredPosition(at);
    auto* control = object->AddComponent<Dropdown>();
    auto* caption = SceneObject::Create("Label", object)->AddComponent<Text>();
    // With the label out of raycasts, a press on it reaches the background image, which sits on
    // the same object as the control.
    caption->SetRaycastTarget(false);
    caption->SetFontSize(24);
    control->SetCaptionText(caption);
    control->AddOptions({"Easy", "Normal", "Hard"});
    return control;
  }

  void Tap(Vector2 at) {
    // Press and release get a frame each, so an effect of either has been carried out when Tap
    // returns.
    Input::FeedPointerDown(0, at);
    Step();
    Input::FeedPointerUp(0, at);
    Step();
  }
  const std::string& Caption() const { return dropdown->CaptionText()->GetText(); }
  // Finds a row by its object name, made of the index and the option's text, so it works for the
  // three options of NewDropdown and no others. Returns null while the list is closed or when the
  // row is not there; assert on it before use.
  RectTransform* Row(int index) const {
    static const char* kNames[] = {"List/Item 0: Easy", "List/Item 1: Normal", "List/Item 2: Hard"};
    SceneObject* row = dropdown->List() ? dropdown->List()->FindChild(kNames[index]) : nullptr;
    return row ? row->GetComponent<RectTransform>() : nullptr;
  }
  // Corner 0 is the lower left and corner 2 the upper right, so their mean is the middle. The
  // first row runs from (354, 621) to (646, 671), which gives (500, 646).
  static Vector2 Centre(const RectTransform* rect) {
    const auto c = rect->GetWorldCorners();
    return (Vector2{c[0].x, c[0].y} + Vector2{c[2].x, c[2].y}) * 0.5f;
  }

  Canvas* canvas = nullptr;
  Dropdown* dropdown = nullptr;
  std::vector<int> values;
};

}  // namespace

TEST_F(DropdownTest, TheCaptionShowsTheChosenOptionAndTheValueStaysInRange) {
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(Caption(), "Easy");
  dropdown->SetValue(2);
  EXPECT_EQ(Caption(), "Hard");
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->Value(), 2);
  dropdown->SetValue(-5);
  EXPECT_EQ(dropdown->Value(), -1);
  EXPECT_EQ(Caption(), "") << "-1: none chosen";
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(Caption(), "Normal");
  // 7 is cut to the last index, 2, which is already the value, so nothing is announced. -5 becomes
  // -1 and is announced, while the change to 1 is silent.
  EXPECT_THAT(values, ElementsAre(2, -1));

  // With no options left the value is 0, not -1, which is why the first option added later shows
  // up in the caption without a further SetValue.
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(Caption(), "");
  dropdown->AddOptions({"custom", "#share-logs"});
  EXPECT_EQ(Caption(), "custom") << "options added after a clear show the first";
}

TEST_F(DropdownTest, AClickOpensTheListOverEverythingAndAClickOnARowChoosesIt) {
  // A button drawn after the dropdown, where the open list's second row will lie.
  SceneObject* below = SceneObject::Create("Below", canvas->Owner());
  // Centred on the screen, the button covers y 400 to 600. The third row, the one tapped below,
  // spans y 521 to 571 and so lies wholly over it.
  below->AddComponent<Image>()->GetRectTransform()->SetSizeDelta({600, 200});
  int belowClicks = 0;
  below->AddComponent<Button>()->OnClick.Add([&] { ++belowClicks; });
  // Starting from 1 makes the second row the highlighted one. The record is then cleared so that
  // it holds just what the tap announces.
  dropdown->SetValue(1);
  values.clear();

  Tap({500, 700});
  ASSERT_TRUE(dropdown->IsExpanded());
  EXPECT_GT(dropdown->List()->GetComponent<Canvas>()->SortingOrder(), canvas->SortingOrder());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(Row(i), nullptr);
    // The list hangs from the dropdown's lower edge at 675. Less the 4 unit edge and half a row,
    // the centres come to 646, 596 and 546.
    EXPECT_NEAR(Centre(Row(i)).y, 675 - 4 - 50 * (i + 0.5f), 0.01f);
    EXPECT_NEAR(Row(i)->GetWorldCorners()[0].x, 354, 0.01f);
    EXPECT_NEAR(Row(i)->GetWorldCorners()[2].x, 646, 0.01f);
  }
  EXPECT_EQ(Row(1)->Owner()->GetComponent<Image>()->GetColor(), dropdown->SelectedItemColor());
  EXPECT_EQ(Row(0)->Owner()->GetComponent<Image>()->GetColor(), dropdown->ItemColor());

  Tap(Centre(Row(2)));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->Value(), 2);
  EXPECT_EQ(Caption(), "Hard");
  EXPECT_THAT(values, ElementsAre(2));
  EXPECT_EQ(belowClicks, 0) << "the list takes the click, not what it covers";
  Tap({500, 500});
  EXPECT_EQ(belowClicks, 1) << "closed: nothing is left over the screen";
}

TEST_F(DropdownTest, AClickElsewhereEscapeADisableOrANewScreenSizeCloseItUnchanged) {
  struct Case {
    const char* name;
    // A plain function pointer takes lambdas without captures, so each one is handed the fixture
    // as an argument.
    void (*close)(DropdownTest&);
  };
  const Case cases[] = {
      {"a click elsewhere", [](DropdownTest& t) { t.Tap({50, 50}); }},
      {"a click on the dropdown again", [](DropdownTest& t) { t.Tap({500, 700}); }},
      {"escape",
       [](DropdownTest& t) {
         Input::FeedKeyDown(KeyCode::Escape);
         t.Step();
         Input::FeedKeyUp(KeyCode::Escape);
       }},
      {"disabled", [](DropdownTest& t) { t.dropdown->Owner()->SetActive(false); }},
      {"not interactable",
       [](DropdownTest& t) {
         t.dropdown->SetInteractable(false);
         t.Step();
       }},
      {"a new screen size",
       [](DropdownTest& t) {
         Device::Settings().screenWidth = 800;
         t.Step();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tap({500, 700});
    ASSERT_TRUE(dropdown->IsExpanded());
    // The handle can be tested after the object is gone, which a raw pointer could not.
    Handle<SceneObject> list = dropdown->List();
    c.close(*this);
    // Checked before any further frame: switching the object off has to close the list at once,
    // while the other cases have run their own frames by now. The object itself is destroyed
    // later, hence the Step before the handle is tested.
    EXPECT_FALSE(dropdown->IsExpanded());
    Step();
    EXPECT_FALSE(list) << "the list is destroyed";
    // Undoes whatever the case changed, so that the next one can open the list again.
    dropdown->Owner()->SetActive(true);
    dropdown->SetInteractable(true);
    Device::Settings().screenWidth = 1000;
    Step();
  }
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_THAT(values, IsEmpty());

  dropdown->SetInteractable(false);
  Tap({500, 700});
  // Show is tried as well as the tap, since code can call it without going through the pointer.
  dropdown->Show();
  EXPECT_FALSE(dropdown->IsExpanded()) << "an unusable dropdown does not open";
}

TEST_F(DropdownTest, NearTheBottomTheListOpensUpwardsAndFollowsTheCanvasScale) {
  canvas->SetScaleFactor(2);  // the screen is 500 x 500 units; the dropdown 600 x 100 pixels
  // The centre is at 250 - 225 = 25 units, or pixel 50, so the dropdown touches the bottom of the
  // screen and leaves no room for a list below it.
  Dropdown* low = NewDropdown({0, -225});  // pixels 200 to 800 wide, 0 to 100 high
  low->Show();
  ASSERT_TRUE(low->IsExpanded());
  EXPECT_EQ(low->List()->GetComponent<Canvas>()->ScaleFactor(), 2);
  const auto panel = low->List()->FindChild("List")->GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_NEAR(panel[0].y, 100, 0.01f) << "its lower edge on the dropdown's upper one";
  // Three rows of 50 and two edges of 4 make 158 units, or 316 pixels at scale 2, so the top is at
  // 416.
  EXPECT_NEAR(panel[1].y, 100 + 2 * (3 * 50 + 8), 0.01f);
  EXPECT_NEAR(panel[0].x, 200, 0.01f);
  EXPECT_NEAR(panel[2].x, 800, 0.01f);

  // Cloned while the list is open, to show that neither the open state nor the original's caption
  // pointer carries over: the copy must refer to its own label.
  SceneObject* copy = Instantiate(*low->Owner(), canvas->Owner());
  EXPECT_FALSE(copy->GetComponent<Dropdown>()->IsExpanded()) << "a clone has no open list";
  EXPECT_EQ(copy->GetComponent<Dropdown>()->CaptionText(), copy->FindChild("Label")->GetComponent<Text>());
}
