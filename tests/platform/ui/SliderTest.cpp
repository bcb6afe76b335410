// The slider: its value kept in range, the fill and handle laid out at it, and the pointer
// pressing and dragging it, on the manual clock.
#include "platform/ui/Slider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using ::testing::ElementsAre;

namespace {

// Wires a slider to a fill and a handle and logs its change events in `values`, so tests can check
// both how many were sent and in what order.
class SliderTest : public EngineTest {
 protected:
  // The track is 400 x 40 in the middle of a 1000 x 1000 screen: x 300 to 700, y 480 to 520.
  void SetUp() override {
    EngineTest::SetUp();
    Device::Settings().screenWidth = 1000;
    Device::Settings().screenHeight = 1000;
    canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    SceneObject* object = SceneObject::Create("Slider", canvas->Owner());
    // The image gives the track a surface for the pointer to hit; the slider sits on the same
    // object.
    object->AddComponent<Image>()->GetRectTransform()->SetSizeDelta({400, 40});
    slider = object->AddComponent<Slider>();
    fill = SceneObject::Create("Fill", object)->AddComponent<Image>()->GetRectTransform();
    // Zero size delta adds nothing to the area the slider assigns, so the fill's corners are
    // exactly the span from the track's start to the value.
    fill->SetSizeDelta({0, 0});
    // Presses over the fill pass to the track behind it. The handle stays a target, which the
    // off-centre grab test relies on.
    fill->Owner()->GetComponent<Image>()->SetRaycastTarget(false);
    handle = SceneObject::Create("Handle", object)->AddComponent<Image>()->GetRectTransform();
    handle->SetSizeDelta({20, 0});
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->OnValueChanged.Add([this](float v) { values.push_back(v); });
  }

  static float CentreX(const RectTransform* rect) {
    const auto c = rect->GetWorldCorners();
    return (c[0].x + c[2].x) / 2;
  }
  // Packs the low and high ends along one axis into a Vector2: `x` is the low end and `y` the high
  // end, even when the axis is vertical.
  static Vector2 Span(const RectTransform* rect, int axis) {
    const auto c = rect->GetWorldCorners();
    return axis == 0 ? Vector2{c[0].x, c[2].x} : Vector2{c[0].y, c[2].y};
  }

  Canvas* canvas = nullptr;
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  std::vector<float> values;
};

}  // namespace

TEST_F(SliderTest, TheValueStaysInTheRangeAndWholeNumbersRound) {
  struct Case {
    float min, max;
    bool whole;
    float set, expected, normalized;
  };
  // Halves round up here, 2.5 to 3. A reversed range is legal: 3 in 10..0 is (3 - 10) / (0 - 10) =
  // 0.7 of the way. An empty range pins the value and reports 0 instead of dividing by zero.
  const Case cases[] = {
      {0, 10, false, -3, 0, 0},       {0, 10, false, 15, 10, 1},     {0, 10, false, 2.5f, 2.5f, 0.25f},
      {0, 10, true, 2.5f, 3, 0.3f},   {0, 10, true, 7.2f, 7, 0.7f},  {10, 0, false, 3, 3, 0.7f},
      {-1, -1, false, 5, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.set);
    // One slider serves all the cases, so the rounding flag and range are set anew before the
    // value.
    slider->SetWholeNumbers(c.whole);
    slider->SetRange(c.min, c.max);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.expected);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), c.normalized);
  }
}

TEST_F(SliderTest, ChangesAreEventsAndBadNumbersAreRefused) {
  slider->SetRange(0, 10);
  // The first call sends 8, the repeat sends nothing, and narrowing to 0..5 clamps 8 to 5 and
  // sends that. The silent setter leaves no trace in `values`.
  slider->SetValue(8);
  slider->SetValue(8);
  slider->SetRange(0, 5);
  slider->SetValueWithoutNotify(1);
  EXPECT_THAT(values, ElementsAre(8, 5)) << "a narrower range moves the value with it";

  LogCapture log;
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  // A range with one bad end is refused as a whole, so the maximum stays 5.
  slider->SetRange(0, std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(slider->Value(), 1);
  EXPECT_FLOAT_EQ(slider->MaxValue(), 5);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Value nan refused for slider 'Slider'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Range 0 to inf refused for slider 'Slider'"));
}

TEST_F(SliderTest, ARangeOverEveryFloatStillHasAMiddle) {
  const float big = std::numeric_limits<float>::max();
  // The width of this range overflows a float to infinity, and dividing by that would give 0 for
  // the middle instead of 0.5.
  slider->SetRange(-big, big);
  slider->SetValue(0);
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.5f);
  slider->SetNormalizedValue(1);
  EXPECT_EQ(slider->Value(), big);
  EXPECT_FLOAT_EQ(CentreX(handle), 700);
}

TEST_F(SliderTest, TheFillAndHandleStandAtTheValueInEachDirection) {
  struct Case {
    Slider::Direction direction;
    int axis;
    Vector2 fillSpan;
    float handleAt;
  };
  // Vertically the track runs from y 480 to 520.
  const Case cases[] = {
      {Slider::Direction::LeftToRight, 0, {300, 400}, 400},
      {Slider::Direction::RightToLeft, 0, {600, 700}, 600},
      {Slider::Direction::BottomToTop, 1, {480, 490}, 490},
      {Slider::Direction::TopToBottom, 1, {510, 520}, 510},
  };
  // Set once, before the loop, so each change of direction has to lay out the fill and handle by
  // itself. A quarter of 400 is 100 from the left or right end, a quarter of 40 is 10 from the
  // bottom or top.
  slider->SetValue(0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    slider->SetDirection(c.direction);
    const Vector2 span = Span(fill, c.axis);
    EXPECT_NEAR(span.x, c.fillSpan.x, 0.01f);
    EXPECT_NEAR(span.y, c.fillSpan.y, 0.01f);
    const Vector2 handleSpan = Span(handle, c.axis);
    EXPECT_NEAR((handleSpan.x + handleSpan.y) / 2, c.handleAt, 0.01f);
    // Across the whole track, plus the handle's own 20 units of width when it lies across.
    const Vector2 across = Span(handle, 1 - c.axis);
    // Anchors left over from the previous direction's axis would show up here. Lying across, the
    // handle spans 300 - 10 = 290 to 700 + 10 = 710.
    EXPECT_NEAR(across.x, c.axis == 0 ? 480 : 290, 0.01f);
    EXPECT_NEAR(across.y, c.axis == 0 ? 520 : 710, 0.01f);
  }
}

TEST_F(SliderTest, APressMovesTheValueToThePointerAndADragCarriesIt) {
  // Fed input is handled in the following step, so each check comes after one. x 500 is (500 -
  // 300) / 400 = 0.5 of the track.
  Input::FeedPointerDown(0, {500, 500});
  Step();
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
  EXPECT_TRUE(slider->IsDragging());
  Input::FeedPointerMove(0, {600, 900});
  Step();
  EXPECT_FLOAT_EQ(slider->Value(), 0.75f) << "off the track sideways: it still follows along";
  Input::FeedPointerMove(0, {900, 500});
  Step();
  EXPECT_FLOAT_EQ(slider->Value(), 1);
  // The release position counts too: (650 - 300) / 400 = 0.875, down from the 1 that the move
  // beyond the track's end was clamped to.
  Input::FeedPointerUp(0, {650, 500});
  Step();
  EXPECT_FLOAT_EQ(slider->Value(), 0.875f);
  EXPECT_FALSE(slider->IsDragging());
  Input::FeedPointerDown(0, {100, 100});
  Input::FeedPointerUp(0, {100, 100});
  Step();
  EXPECT_THAT(values, ElementsAre(0.5f, 0.75f, 1, 0.875f)) << "a press elsewhere is not the slider's";
}

TEST_F(SliderTest, AHandleGrabbedOffCentreKeepsItsPlaceUnderThePointer) {
  slider->SetValue(0.5f);  // the handle spans x 490 to 510
  Input::FeedPointerDown(0, {505, 500});
  Step();
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f) << "no jump";
  // The grab was 5 right of the handle's centre and that distance is kept: (555 - 5 - 300) / 400 =
  // 0.625. Without it the press alone would have moved the value to 0.5125.
  Input::FeedPointerMove(0, {555, 500});
  Step();
  EXPECT_FLOAT_EQ(slider->Value(), 0.625f);
  Input::FeedPointerUp(0, {555, 500});
  Step();
}

TEST_F(SliderTest, WholeNumbersSnapWhileDraggingAndAnUnusableSliderIgnoresThePointer) {
  slider->SetRange(0, 4);
  slider->SetWholeNumbers(true);
  Input::FeedPointerDown(0, {540, 500});  // 2.4 of the way
  Step();
  EXPECT_FLOAT_EQ(slider->Value(), 2);
  Input::FeedPointerUp(0, {540, 500});
  Step();

  slider->SetInteractable(false);
  // On a usable slider this press would give 3.9, rounded to 4, so a value still at 2 shows that
  // it was ignored.
  Input::FeedPointerDown(0, {690, 500});
  Step();
  Input::FeedPointerUp(0, {690, 500});
  Step();
  EXPECT_FLOAT_EQ(slider->Value(), 2);
  EXPECT_FALSE(slider->IsDragging());
}
