/*
 * Checks which event system is current, what a raycast at a screen point hits and in what order,
 * and when a press and a release make a click. Panels of known size are centred on a 1000 x 1000
 * screen, so whether a point is inside one can be worked out by hand. The raycast tests ask the
 * event system directly, whereas the pointer test feeds Input and runs frames, so the events take
 * the whole way to the button. The last test follows the drag threshold the other way, from the
 * current event system into Input.
 */
#include "platform/ui/EventSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using ::testing::ElementsAre;

namespace {

// A Graphic that adds nothing of its own, which is enough to be hit by a raycast.
struct Panel : Graphic {};

class EventSystemTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Device::Settings().screenWidth = 1000;
    Device::Settings().screenHeight = 1000;
  }

  static Canvas* NewCanvas(const char* name, int order = 0) {
    auto* canvas = SceneObject::Create(name)->AddComponent<Canvas>();
    canvas->SetSortingOrder(order);
    return canvas;
  }
  // A panel of size x size centred on the screen.
  static Panel* NewPanel(const char* name, SceneObject* parent, float size) {
    auto* panel = SceneObject::Create(name, parent)->AddComponent<Panel>();
    panel->GetRectTransform()->SetSizeDelta({size, size});
    return panel;
  }
  // Keeps the order of the hits, since the order is what the tests compare.
  static std::vector<std::string> HitNames(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> names;
    for (const auto& hit : hits) names.push_back(hit.sceneObject->Name());
    return names;
  }
};

}  // namespace

TEST_F(EventSystemTest, CurrentIsTheFirstEnabledEventSystem) {
  EXPECT_EQ(EventSystem::Current(), nullptr);
  auto* first = SceneObject::Create("First")->AddComponent<EventSystem>();
  auto* second = SceneObject::Create("Second")->AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::Current(), first);

  // Disabling takes the first out of the queue and enabling puts it back at the end, so the second
  // stays current until it is destroyed.
  first->SetEnabled(false);
  EXPECT_EQ(EventSystem::Current(), second);
  first->SetEnabled(true);
  EXPECT_EQ(EventSystem::Current(), second) << "a re-enabled one queues behind";

  Destroy(second->Owner());
  // Destroy takes effect at the end of a frame, so one has to run before the first is current
  // again.
  Step();
  EXPECT_EQ(EventSystem::Current(), first);
}

TEST_F(EventSystemTest, HitsComeTopmostFirst) {
  Canvas* back = NewCanvas("Back", 0);
  Canvas* front = NewCanvas("Front", 5);
  Panel* big = NewPanel("Big", back->Owner(), 800);
  NewPanel("Small", big->Owner(), 100);
  NewPanel("Overlay", front->Owner(), 300);
  NewPanel("Later", back->Owner(), 500);
  auto* events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();

  // All four panels cover the middle. The canvas with order 5 comes before the one with order 0;
  // within a canvas a later sibling lies over an earlier one and its children, and a child lies
  // over its parent.
  EXPECT_THAT(HitNames(events->RaycastAll({{500, 500}})), ElementsAre("Overlay", "Later", "Small", "Big"));
  // Big spans 100 to 900, Later 250 to 750 and Overlay 350 to 650, so 140 is inside Big alone and
  // 50 is outside them all.
  EXPECT_THAT(HitNames(events->RaycastAll({{140, 140}})), ElementsAre("Big"));
  EXPECT_TRUE(events->RaycastAll({{50, 50}}).empty());
}

TEST_F(EventSystemTest, RaycastSkipsWhatCannotBeHit) {
  Canvas* canvas = NewCanvas("Canvas");
  NewPanel("NotTarget", canvas->Owner(), 100)->SetRaycastTarget(false);
  NewPanel("Disabled", canvas->Owner(), 100)->SetEnabled(false);
  NewPanel("Hidden", canvas->Owner(), 100)->Owner()->SetActive(false);
  // Without a canvas nothing centres this panel, so it is moved under the tested point by hand.
  // Otherwise the ray could miss it merely for lying elsewhere.
  NewPanel("NoCanvas", nullptr, 100)->Transform().SetPosition({500, 500, 0});
  auto* events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();

  EXPECT_TRUE(events->RaycastAll({{500, 500}}).empty());
}

TEST_F(EventSystemTest, PointerOverUiUsesThePointerPosition) {
  Canvas* canvas = NewCanvas("Canvas");
  NewPanel("Panel", canvas->Owner(), 100);
  auto* events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();

  EventSystem::SetPointerPosition({500, 500});
  EXPECT_TRUE(events->IsPointerOverUI());
  EventSystem::SetPointerPosition({10, 10});
  EXPECT_FALSE(events->IsPointerOverUI());
}

TEST_F(EventSystemTest, NegativeDragThresholdIsRefused) {
  auto* events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  EXPECT_EQ(events->PixelDragThreshold(), EventSystem::kDefaultPixelDragThreshold);
  LogCapture capture;
  // A refused value leaves the old threshold in place and logs an error. Zero is still accepted.
  events->SetPixelDragThreshold(-3);
  EXPECT_EQ(events->PixelDragThreshold(), EventSystem::kDefaultPixelDragThreshold);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Drag threshold -3 refused"));
  events->SetPixelDragThreshold(0);
  EXPECT_EQ(events->PixelDragThreshold(), 0);
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhenInteractable) {
  auto* button = SceneObject::Create("Button")->AddComponent<Button>();
  int clicks = 0;
  button->OnClick.Add([&] { ++clicks; });
  // Click is called directly, so neither a canvas nor an event system is needed. Just the first of
  // the three calls counts: the second finds the button not interactable, the third finds its
  // object inactive.
  button->Click();
  button->SetInteractable(false);
  button->Click();
  button->SetInteractable(true);
  button->Owner()->SetActive(false);
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PointerFedToInputClicksTheControlPressedAndReleasedWithoutDrag) {
  SceneObject::Create("Events")->AddComponent<EventSystem>();
  Canvas* canvas = NewCanvas("Canvas");
  // A 200 x 200 button in the middle of the 1000 x 1000 screen.
  Panel* button = NewPanel("Button", canvas->Owner(), 200);
  int clicks = 0;
  button->Owner()->AddComponent<Button>()->OnClick.Add([&] { ++clicks; });

  struct Case {
    const char* name;
    std::vector<std::pair<char, Vector2>> frames;  // d: down, m: move, u: up, t: tap in one frame
    int clicks;
  };
  const Vector2 centre{500, 500}, outside{50, 50};
  // The wobble moves (5, 3), about 5.8 pixels, and still counts as a click. The drag goes 80
  // pixels away, and coming back to the starting point does not make it a click again.
  const std::vector<Case> cases = {
      {"press and release over it", {{'d', centre}, {'u', centre}}, 1},
      {"a tap shorter than a frame", {{'t', centre}}, 1},
      {"small wobble under the threshold", {{'d', centre}, {'m', {505, 503}}, {'u', {505, 503}}}, 1},
      {"released outside", {{'d', centre}, {'u', outside}}, 0},
      {"pressed outside, released over it", {{'d', outside}, {'u', centre}}, 0},
      {"a drag that comes back", {{'d', centre}, {'m', {580, 500}}, {'m', centre}, {'u', centre}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    // Each entry is one frame. A 't' passes both the down and the up test before the Step, so
    // press and release arrive together, as in a tap shorter than a frame.
    for (auto [kind, at] : c.frames) {
      if (kind == 'd' || kind == 't') Input::FeedPointerDown(0, at);
      if (kind == 'm') Input::FeedPointerMove(0, at);
      if (kind == 'u' || kind == 't') Input::FeedPointerUp(0, at);
      Step();
    }
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(EventSystemTest, InputTakesTheDragThresholdOfTheCurrentEventSystem) {
  auto* events = SceneObject::Create("Events")->AddComponent<EventSystem>();
  events->SetPixelDragThreshold(35);
  // Input takes the threshold over while a frame runs, not when it is set.
  Step();
  EXPECT_EQ(Input::DragThreshold(), 35);
}
