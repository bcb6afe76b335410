#include "platform/ui/ScrollRect.h"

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

namespace {

struct Panel : Graphic {};

// Records the drag calls it gets, "begin@x", "drag@x", "end@x".
struct DragRecorder : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
  void OnBeginDrag(const PointerEventData& p) override { calls.push_back("begin@" + std::to_string(int(p.position.x))); }
  void OnDrag(const PointerEventData& p) override { calls.push_back("drag@" + std::to_string(int(p.position.x))); }
  void OnEndDrag(const PointerEventData& p) override { calls.push_back("end@" + std::to_string(int(p.position.x))); }
  std::vector<std::string> calls;
};

class ScrollRectTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Device::Settings().screenWidth = 1000;
    Device::Settings().screenHeight = 1000;
    SceneObject::Create("Events")->AddComponent<EventSystem>();
    canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    // A 400 x 400 view in the middle of the screen (300..700 on both axes).
    view = SceneObject::Create("View", canvas->Owner())->AddComponent<Panel>();
    view->GetRectTransform()->SetSizeDelta({400, 400});
    scroll = view->Owner()->AddComponent<ScrollRect>();
    scroll->SetVertical(false);
  }

  // A content rectangle of that size under the view, its pivot at its centre.
  RectTransform* Content(Vector2 size, Vector2 at = {}) {
    auto* content = SceneObject::Create("Content", view->Owner())->AddComponent<RectTransform>();
    content->SetSizeDelta(size);
    content->SetAnchoredPosition(at);
    scroll->SetContent(content);
    return content;
  }

  // Presses at `from`, moves in `steps` frames to `to`, releases there.
  void Drag(Vector2 from, Vector2 to, int steps = 4) {
    Input::FeedPointerDown(0, from);
    Step();
    for (int i = 1; i <= steps; ++i) {
      Input::FeedPointerMove(0, Vector2::Lerp(from, to, float(i) / steps));
      Step();
    }
    Input::FeedPointerUp(0, to);
    Step();
  }

  Canvas* canvas = nullptr;
  Panel* view = nullptr;
  ScrollRect* scroll = nullptr;
};

}  // namespace

TEST_F(ScrollRectTest, DragGoesToTheFirstObjectWithDragHandlersAndIsNoClick) {
  auto* recorder = view->Owner()->AddComponent<DragRecorder>();
  // A button inside the view: the drag starts over it, climbs to the view, and clicks nothing.
  auto* cell = SceneObject::Create("Cell", view->Owner())->AddComponent<Panel>();
  cell->GetRectTransform()->SetSizeDelta({100, 100});
  int clicks = 0;
  cell->Owner()->AddComponent<Button>()->OnClick.Add([&] { ++clicks; });

  Drag({500, 500}, {400, 500}, 2);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"begin@450", "drag@400", "end@400"}));
  EXPECT_EQ(clicks, 0);

  // A press and release without moving is a click, and no drag.
  recorder->calls.clear();
  Input::FeedPointerDown(0, {500, 500});
  Input::FeedPointerUp(0, {500, 500});
  Step();
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, ContentFollowsTheDragOnTheEnabledAxisOnly) {
  RectTransform* content = Content({1200, 400});
  Input::FeedPointerDown(0, {500, 500});
  Step();
  Input::FeedPointerMove(0, {470, 540});  // past the 10 px threshold: the drag begins here
  Step();
  Input::FeedPointerMove(0, {420, 600});
  Step();
  EXPECT_TRUE(scroll->IsDragging());
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -50);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0) << "vertical scrolling is off";
  Input::FeedPointerUp(0, {420, 600});
  Step();
  EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(ScrollRectTest, ReleasedContentGlidesThenComesToRestInBounds) {
  // Three views wide: it may travel 400 either way from the centre before leaving the view.
  RectTransform* content = Content({1200, 400});
  Drag({600, 500}, {400, 500}, 2);
  const float released = content->AnchoredPosition().x;
  EXPECT_LT(scroll->Velocity().x, 0);
  StepFrames(20);
  EXPECT_LT(content->AnchoredPosition().x, released) << "inertia carries it on";
  StepFrames(300);
  EXPECT_EQ(scroll->Velocity().x, 0);
  EXPECT_NEAR(scroll->BoundsOffset().x, 0, 1e-3);
  EXPECT_GE(content->AnchoredPosition().x, -400.01);
}

TEST_F(ScrollRectTest, ContentAsLargeAsTheViewIsPulledOntoIt) {
  RectTransform* content = Content({400, 400}, {350, 0});
  EXPECT_FLOAT_EQ(scroll->BoundsOffset().x, -350);
  StepFrames(10);
  const float midway = content->AnchoredPosition().x;
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 350) << "a spring, not a jump";
  StepFrames(60);
  EXPECT_NEAR(content->AnchoredPosition().x, 0, 1e-3);
  EXPECT_EQ(scroll->Velocity().x, 0);
}

TEST_F(ScrollRectTest, BadTuningIsRefused) {
  LogCapture capture;
  scroll->SetDecelerationRate(2);
  scroll->SetElasticity(0);
  EXPECT_EQ(scroll->DecelerationRate(), ScrollRect::kDefaultDecelerationRate);
  EXPECT_EQ(scroll->Elasticity(), ScrollRect::kDefaultElasticity);
  EXPECT_EQ(capture.Count(LogLevel::Error, "refused"), 2);
}

TEST_F(ScrollRectTest, MaskHidesHitsOutsideItsRectangle) {
  view->Owner()->AddComponent<RectMask>();
  RectTransform* content = Content({1200, 400});
  // A cell that sticks out of the view on the right: 600..800.
  auto* cell = SceneObject::Create("Cell", content->Owner())->AddComponent<Panel>();
  cell->GetRectTransform()->SetSizeDelta({200, 100});
  cell->GetRectTransform()->SetAnchoredPosition({200, 0});
  EventSystem* events = EventSystem::Current();
  auto topmost = [&](Vector2 at) {
    auto hits = events->RaycastAll({at});
    return hits.empty() ? std::string() : hits.front().sceneObject->Name();
  };
  EXPECT_EQ(topmost({650, 500}), "Cell");
  EXPECT_EQ(topmost({750, 500}), "") << "outside the view: hidden by the mask";
}
