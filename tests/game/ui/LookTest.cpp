/*
 * Tests the shared look of the UI: buttons, popups, fading screens and the counters and titles at
 * the top edge. The fixture sets a portrait screen, then makes one canvas and one event system,
 * and the tests click through that event system at points measured from the real rectangles. Time
 * moves only through Step() and StepFrames(), so a test can stop an animation halfway, check the
 * state in between and then let it finish.
 */
#include "game/ui/Look.h"

#include <gtest/gtest.h>

#include <string>

#include "game/ui/PressReaction.h"
#include "game/ui/ScreenTransition.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "tests/game/support/UiProbe.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace Look = Parvenza::Ui::Look;
using Parvenza::Ui::ScreenTransition;
using Platform::SceneObject;
using Platform::Vector2;

class LookTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // On this screen the canvas has a scale of 1.5, which the notch test relies on for its
    // numbers.
    Platform::Device::Settings().screenWidth = 1080;
    Platform::Device::Settings().screenHeight = 1920;
    canvas = Look::Canvas("Canvas");
    events = SceneObject::Create("EventSystem")->AddComponent<Platform::EventSystem>();
  }

  static Vector2 CentreOf(const SceneObject* object) { return UiProbe::CentreOf(*object); }

  SceneObject* canvas = nullptr;
  Platform::EventSystem* events = nullptr;
};

TEST_F(LookTest, BigButtonClickedThroughItsLabelPopsAndSettles) {
  // Built as a template and cloned, as screens are: the pop's wiring survives the clone.
  SceneObject* screen = SceneObject::CreateTemplate("Screen");
  screen->AddComponent<Platform::RectTransform>();
  Look::BigButton(screen, "PlayButton", "Play", Look::kActionY);
  SceneObject* clone = Platform::Instantiate(*screen, canvas);
  Step();

  SceneObject* object = clone->FindChild("PlayButton");
  ASSERT_NE(object, nullptr);
  auto* button = object->GetComponent<Platform::Button>();
  int clicks = 0;
  // The listener goes on the clone's button, which is the one under the canvas that gets clicked.
  button->OnClick.Add([&] { ++clicks; });
  EXPECT_EQ(Look::ButtonLabel(*button)->GetText(), "Play");

  // The label lies over the button's centre and lets the click through to it.
  EXPECT_EQ(events->Click(CentreOf(object)), object);
  EXPECT_EQ(clicks, 1);
  // Half the pop's length is the moment to see the button enlarged; the twenty frames after it
  // have to bring the scale back to exactly 1.
  Step(Parvenza::Ui::PressReaction::kSeconds / 2);
  EXPECT_GT(object->Transform().LocalScale().x, 1.0f);
  StepFrames(20);
  EXPECT_FLOAT_EQ(object->Transform().LocalScale().x, 1.0f);
}

TEST_F(LookTest, PopupBackdropTakesClicksMeantForWhatLiesBehind) {
  Platform::Button* behind = Look::BigButton(canvas, "Behind", "Behind", 0);
  int clicks = 0;
  behind->OnClick.Add([&] { ++clicks; });
  Look::PopupView popup = Look::Popup(canvas, "Popup", {560, 400});
  Step();
  const Vector2 corner{30, 30};  // outside the popup's panel, inside its backdrop
  const Vector2 overBehind = CentreOf(behind->Owner());

  // Null means that no clickable object is reached: the backdrop takes the point without being a
  // click target itself.
  EXPECT_EQ(events->ClickTargetAt(corner), nullptr);
  events->Click(overBehind);
  EXPECT_EQ(clicks, 0);

  // No step follows, so a hidden popup has to stop blocking clicks at once and not from the next
  // frame on.
  Look::TransitionOf(popup.root)->HideNow();
  events->Click(overBehind);
  EXPECT_EQ(clicks, 1);
}

TEST_F(LookTest, ScreenFadesOutUnclickableThenGoesInactiveAndFadesBackIn) {
  SceneObject* screen = Look::Screen(canvas, "Home");
  Platform::Button* play = Look::BigButton(screen, "PlayButton", "Play", Look::kActionY);
  ScreenTransition* transition = Look::TransitionOf(screen);
  auto* group = screen->GetComponent<Platform::PanelGroup>();
  // A negative slide makes the direction testable: y is below 0 while the screen leaves and must
  // be exactly 0 once it is back.
  transition->SetSlide({0, -200});
  Step();

  transition->Hide();
  // A second tap while the screen leaves does nothing.
  EXPECT_FALSE(play->IsInteractable());
  Step(Look::kTransitionSeconds / 2);
  EXPECT_TRUE(screen->ActiveSelf());
  EXPECT_GT(group->Alpha(), 0.0f);
  EXPECT_LT(group->Alpha(), 1.0f);
  EXPECT_LT(screen->GetComponent<Platform::RectTransform>()->AnchoredPosition().y, 0.0f);
  // The object may go inactive only when the fade is over; halfway through, it was still active
  // and partly visible.
  StepFrames(30);
  EXPECT_FALSE(screen->ActiveSelf());

  transition->Show();
  EXPECT_TRUE(screen->ActiveSelf());
  // Show() activates the object at once but starts at alpha 0, and the button stays locked until
  // the fade has finished, so the screen cannot be used during either fade.
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
  EXPECT_FALSE(play->IsInteractable());
  StepFrames(30);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  EXPECT_TRUE(play->IsInteractable());
  EXPECT_FLOAT_EQ(screen->GetComponent<Platform::RectTransform>()->AnchoredPosition().y, 0.0f);
}

TEST_F(LookTest, ShowDuringHideTurnsBackFromWhereTheFadeIs) {
  SceneObject* screen = Look::Screen(canvas, "Home");
  ScreenTransition* transition = Look::TransitionOf(screen);
  Step();
  transition->Hide();
  Step(Look::kTransitionSeconds / 2);
  const float halfway = transition->Progress();
  transition->Show();
  // No time passes between the two readings, so Show() must carry on from the current progress.
  // Starting again from 0 or jumping to 1 would make the screen flicker.
  EXPECT_FLOAT_EQ(transition->Progress(), halfway);
  StepFrames(30);
  EXPECT_TRUE(screen->ActiveSelf());
  EXPECT_FLOAT_EQ(transition->Progress(), 1.0f);
}

TEST_F(LookTest, CountersStayOnScreenBelowTheSafeArea) {
  for (Vector2 screenSize : {Vector2{1080, 1920}, Vector2{720, 1560}, Vector2{1280, 720}}) {
    SCOPED_TRACE(std::to_string(screenSize.x) + "x" + std::to_string(screenSize.y));
    Platform::Device::Settings().screenWidth = static_cast<int>(screenSize.x);
    Platform::Device::Settings().screenHeight = static_cast<int>(screenSize.y);
    // Gives the canvas a frame to take up the new screen size before its scale is read.
    Step();
    const float scale = canvas->GetComponent<Platform::Canvas>()->ScaleFactor();
    for (int slot : {-1, 0, 1}) {
      SCOPED_TRACE(slot);
      Look::CounterView counter = Look::Counter(canvas, "Counter" + std::to_string(slot), Look::Palette::kCoin, slot);
      // The icon is measured on its own because its rectangle need not lie inside the counter's
      // root.
      for (SceneObject* part : {counter.root, counter.icon->Owner()}) {
        const auto corners = part->GetComponent<Platform::RectTransform>()->GetWorldCorners();
        // The margin is in canvas units and the corners are in pixels, hence the scale. Corner 1
        // is the upper left one, and half a pixel is allowed for rounding.
        EXPECT_LE(corners[1].y, screenSize.y - Look::kSafeTop * scale + 0.5f);
        EXPECT_GE(corners[0].x, 0.0f);
        EXPECT_LE(corners[2].x, screenSize.x);
      }
      Platform::Destroy(counter.root);
    }
  }
}

}  // namespace

TEST_F(LookTest, APhonesNotchPushesTitlesAndCountersBelowItsSafeArea) {
  // 1080 x 1920 at 1.5 pixels a unit: a 300-pixel notch is 200 units, more than kSafeTop.
  const float scale = canvas->GetComponent<Platform::Canvas>()->ScaleFactor();
  ASSERT_FLOAT_EQ(scale, 1.5f);
  EXPECT_FLOAT_EQ(Look::SafeTop(canvas), Look::kSafeTop) << "no notch: the layout's own margin";
  // The area starts 90 pixels above the bottom and ends 300 below the top. At 1.5 pixels a unit
  // that makes 90 / 1.5 = 60 units at the bottom and 300 / 1.5 = 200 at the top.
  Platform::Screen::SetSafeArea({0, 90, 1080, 1920 - 90 - 300});
  EXPECT_FLOAT_EQ(Look::SafeTop(canvas), 200);
  EXPECT_FLOAT_EQ(Look::SafeBottom(canvas), 60);
  SceneObject* page = SceneObject::CreateTemplate("Page");
  page->AddComponent<Platform::RectTransform>();
  EXPECT_FLOAT_EQ(Look::SafeTop(page), 200) << "a template reckons with the scale its canvas will have";

  // In pixels from the bottom, so the notch begins at 1620. Together the two bounds below keep
  // each top edge between 1620 - 60 x 1.5 = 1530 and 1620.5.
  const float safeTop = 1920 - 300;
  Platform::Text* title = Look::Title(canvas, "Title", "Shop", 48);  // half its height: its top on the edge
  Look::CounterView counter = Look::Counter(canvas, "Coins", Look::Palette::kCoin, 1);
  for (SceneObject* part : {title->Owner(), counter.root, counter.icon->Owner()}) {
    SCOPED_TRACE(part->Name());
    const auto corners = part->GetComponent<Platform::RectTransform>()->GetWorldCorners();
    EXPECT_LE(corners[1].y, safeTop + 0.5f);
    EXPECT_GT(corners[1].y, safeTop - 60 * scale) << "just below it, not far down";
  }
}
