// Buttons, toggles, their wiring and the panel groups above them.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

// A target for persistent calls: counts and records what it is given.
class Counter : public Component {
 public:
  // Declaring the copy constructor suppresses the implicit default one, which adding the component
  // without arguments needs. A copy takes over the counts and values gathered so far.
  Counter() = default;
  Counter(const Counter&) = default;
  void Hit() { ++hits; }
  void Take(bool value) { values.push_back(value); }
  int hits = 0;
  std::vector<bool> values;
};

// Gives each test a 1000 x 1000 screen, a canvas and an event system. Clicks mostly go straight
// through the event system's `Click`, which returns the object that took the click, or null,
// without a frame being run.
class UIControlsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Device::Settings().screenWidth = 1000;
    Device::Settings().screenHeight = 1000;
    canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  // A control of size x size centred on the screen, hit through an image on its object.
  template <class Control>
  Control* NewControl(const char* name, SceneObject* parent, float size = 100) {
    // A null parent means directly under the canvas. Siblings created later lie on top, so the
    // order of calls in a test decides which control is hit.
    SceneObject* object = SceneObject::Create(name, parent ? parent : canvas->Owner());
    object->AddComponent<Image>()->GetRectTransform()->SetSizeDelta({size, size});
    return object->AddComponent<Control>();
  }

  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;
};

}  // namespace

TEST_F(UIControlsTest, AClickAtTheScreenReachesTheTopmostControl) {
  // Back covers 300 to 700 and Front 450 to 550 on both axes, so (350, 350) lies in Back alone and
  // (10, 10) in neither.
  auto* back = NewControl<Button>("Back", nullptr, 400);
  auto* front = NewControl<Button>("Front", nullptr, 100);
  int backClicks = 0, frontClicks = 0;
  back->OnClick.Add([&] { ++backClicks; });
  front->OnClick.Add([&] { ++frontClicks; });

  EXPECT_EQ(events->Click({500, 500}), front->Owner());
  EXPECT_EQ(events->Click({350, 350}), back->Owner());
  EXPECT_EQ(events->Click({10, 10}), nullptr);
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 1);
  // The pointer position is updated even by a click that hit nothing.
  EXPECT_EQ(EventSystem::PointerPosition(), (Vector2{10, 10}));
}

TEST_F(UIControlsTest, AClickOnALabelGoesToTheControlAboveIt) {
  auto* button = NewControl<Button>("Button", nullptr);
  SceneObject* label = SceneObject::Create("Label", button->Owner());
  // The label covers the whole button and takes the hit itself; the click then climbs the parents
  // to the nearest control.
  label->AddComponent<Text>("Play")->GetRectTransform()->SetSizeDelta({100, 100});
  int clicks = 0;
  button->OnClick.Add([&] { ++clicks; });

  EXPECT_EQ(events->Click({500, 500}), button->Owner());
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIControlsTest, AGraphicWithoutAControlSwallowsTheClick) {
  auto* button = NewControl<Button>("Button", nullptr, 400);
  SceneObject* cover = SceneObject::Create("Cover", canvas->Owner());
  cover->AddComponent<Image>()->GetRectTransform()->SetSizeDelta({100, 100});
  int clicks = 0;
  button->OnClick.Add([&] { ++clicks; });

  // The cover is the topmost hit and has no control on itself or above it. The search climbs its
  // parents and does not go on to the button lying behind.
  EXPECT_EQ(events->Click({500, 500}), nullptr);
  EXPECT_EQ(clicks, 0);
}

TEST_F(UIControlsTest, ButtonClicksOnlyWhenItCanBeUsed) {
  auto* button = NewControl<Button>("Button", nullptr);
  int clicks = 0;
  button->OnClick.Add([&] { ++clicks; });
  button->Click();
  button->SetInteractable(false);
  button->Click();
  events->Click({500, 500});
  // Interactable again before disabling, so that the disabled state alone has to stop the last
  // click. Only the very first click counts.
  button->SetInteractable(true);
  button->SetEnabled(false);
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIControlsTest, PersistentCallsFollowTheCloneAndRunTimeHandlersStayBehind) {
  SceneObject* root = SceneObject::CreateTemplate("Page");
  // The target sits on the root and the button on a child, so redirecting the call has to work
  // across the whole cloned hierarchy, not just within one object.
  auto* counter = root->AddComponent<Counter>();
  auto* button = SceneObject::Create("Ok", root)->AddComponent<Button>();
  button->OnClick.AddPersistent(counter, &Counter::Hit);
  int runTime = 0;
  button->OnClick.Add([&] { ++runTime; });

  SceneObject* clone = Instantiate(*root);
  auto* cloneCounter = clone->GetComponent<Counter>();
  auto* cloneButton = clone->FindChild("Ok")->GetComponent<Button>();
  // Asserted, not just expected, because the next line reads the entry at index 0. `Count` covers
  // run-time handlers alone, which is why it is 0 while one persistent call exists.
  ASSERT_EQ(cloneButton->OnClick.PersistentCount(), 1u);
  EXPECT_EQ(cloneButton->OnClick.PersistentTarget(0), cloneCounter);
  EXPECT_EQ(cloneButton->OnClick.Count(), 0u);

  cloneButton->Click();
  EXPECT_EQ(cloneCounter->hits, 1);
  EXPECT_EQ(counter->hits, 0);
  EXPECT_EQ(runTime, 0);
}

TEST_F(UIControlsTest, APersistentCallToADestroyedTargetIsSkipped) {
  auto* counter = SceneObject::Create("Counter")->AddComponent<Counter>();
  auto* button = NewControl<Button>("Button", nullptr);
  button->OnClick.AddPersistent(counter, &Counter::Hit);
  int clicks = 0;
  button->OnClick.Add([&] { ++clicks; });

  // The button still holds its call to the counter after this. The later click must pass over that
  // entry and still reach the run-time handler.
  Destroy(counter->Owner());
  Step();
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIControlsTest, AToggleFlipsOnClickAndItsGraphicFollows) {
  auto* toggle = NewControl<Toggle>("Toggle", nullptr);
  auto* check = SceneObject::Create("Check", toggle->Owner())->AddComponent<Image>();
  check->SetRaycastTarget(false);
  toggle->SetGraphic(check);
  auto* counter = SceneObject::Create("Counter")->AddComponent<Counter>();
  // One event takes both kinds of target: `Take` receives the new state, `Hit` ignores it.
  toggle->OnValueChanged.AddPersistent(counter, &Counter::Take);
  toggle->OnValueChanged.AddPersistent(counter, &Counter::Hit);

  EXPECT_TRUE(toggle->IsOn());
  EXPECT_EQ(events->Click({500, 500}), toggle->Owner());
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(check->Enabled());
  toggle->SetIsOn(false);  // no change: no event
  // The graphic follows a silent change as well. Being on again, the toggle goes off at the next
  // click, so the two events both carry false; a leaked event would add an entry.
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(check->Enabled());
  toggle->Click();

  EXPECT_EQ(counter->values, (std::vector<bool>{false, false}));
  EXPECT_EQ(counter->hits, 2);
}

TEST_F(UIControlsTest, ANonInteractableGroupStopsItsControlsButStillTakesThePointer) {
  SceneObject* panel = SceneObject::Create("Panel", canvas->Owner());
  panel->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
  auto* group = panel->AddComponent<PanelGroup>();
  auto* button = NewControl<Button>("Button", panel);
  int clicks = 0;
  button->OnClick.Add([&] { ++clicks; });

  // `IsInteractable` combines the control's own flag with the groups above it, while
  // `Interactable` reads the flag alone. The button is still returned as the one hit, so the click
  // does not fall through to anything behind it.
  group->SetInteractable(false);
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_TRUE(button->Interactable()) << "its own flag is untouched";
  EXPECT_EQ(events->Click({500, 500}), button->Owner());
  EXPECT_EQ(clicks, 0);

  group->SetEnabled(false);  // a disabled group counts for nothing
  events->Click({500, 500});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIControlsTest, AGroupThatDoesNotBlockRaycastsLetsThePointerThrough) {
  auto* under = NewControl<Button>("Under", nullptr, 400);
  SceneObject* overlay = SceneObject::Create("Overlay", canvas->Owner());
  overlay->AddComponent<RectTransform>();
  // The ghost button is created last and lies on top, so it would win the click if its group did
  // not take it out of the hit search.
  overlay->AddComponent<PanelGroup>()->SetBlocksRaycasts(false);
  NewControl<Button>("Ghost", overlay);

  EXPECT_EQ(events->Click({500, 500}), under->Owner());
}

TEST_F(UIControlsTest, GroupsCombineUpToOneThatIgnoresItsParents) {
  SceneObject* outer = SceneObject::Create("Outer", canvas->Owner());
  auto* outerGroup = outer->AddComponent<PanelGroup>();
  SceneObject* inner = SceneObject::Create("Inner", outer);
  auto* innerGroup = inner->AddComponent<PanelGroup>();
  SceneObject* leaf = SceneObject::Create("Leaf", inner);

  // Opacities multiply up the tree, 0.5 * 0.5 = 0.25, and a single non-interactable group is
  // enough to block the leaf.
  outerGroup->SetAlpha(0.5f);
  innerGroup->SetAlpha(0.5f);
  outerGroup->SetInteractable(false);
  EXPECT_FLOAT_EQ(PanelGroup::EffectiveAlpha(leaf), 0.25f);
  EXPECT_FALSE(PanelGroup::AllowsInteraction(leaf));
  EXPECT_TRUE(PanelGroup::AllowsRaycasts(leaf));

  // The walk stops at the inner group, which leaves its own 0.5 and drops the outer group's block.
  // A null object has no groups and yields full opacity.
  innerGroup->SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(PanelGroup::EffectiveAlpha(leaf), 0.5f);
  EXPECT_TRUE(PanelGroup::AllowsInteraction(leaf));
  EXPECT_FLOAT_EQ(PanelGroup::EffectiveAlpha(nullptr), 1.0f);
}

TEST_F(UIControlsTest, OpacityIsClampedAndNaNRefused) {
  auto* group = SceneObject::Create("Panel")->AddComponent<PanelGroup>();
  group->SetAlpha(3);
  EXPECT_FLOAT_EQ(group->Alpha(), 1);
  // Leaves the opacity at 0, the value the refused NaN must not disturb. Every comparison with NaN
  // is false, so a plain clamp can't be relied on to catch it.
  group->SetAlpha(-1);
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  LogCapture capture;
  group->SetAlpha(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Opacity NaN refused for panel group 'Panel'"));
}

TEST_F(UIControlsTest, TextsAndImagesKeepWhatTheyAreGiven) {
  auto* text = SceneObject::Create("Title", canvas->Owner())->AddComponent<Text>("Hello");
  EXPECT_EQ(text->GetText(), "Hello");
  EXPECT_EQ(text->FontSize(), Text::kDefaultFontSize);
  LogCapture capture;
  text->SetFontSize(0);
  EXPECT_EQ(text->FontSize(), Text::kDefaultFontSize);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Font size 0 refused for text 'Title'"));
  // No rectangle was added by hand: the text brings its own.
  EXPECT_NE(text->GetRectTransform(), nullptr);

  auto* image = SceneObject::Create("Icon", canvas->Owner())->AddComponent<Image>();
  EXPECT_EQ(image->GetSprite(), nullptr);
  EXPECT_EQ(image->GetColor(), Color::White());
  auto texture = std::make_shared<Texture2D>(4, 4);
  // The sprite shares the texture instead of copying it, so the same pointer comes back.
  image->SetSprite(Sprite::Create(texture, {0, 0, 4, 4}));
  EXPECT_EQ(image->GetSprite()->Texture(), texture);
}
