/*
 * Checks how the drag threshold of an event system is scaled to the screen's pixel density. Adding
 * the component sets the threshold at once from the device's dpi, and UpdatePixelDrag works it out
 * for a given dpi: reference drag times dpi divided by reference dpi, rounded to a whole pixel.
 * The component acts on the event system of its own scene object, and an unusable dpi counts as
 * the reference.
 */
#include "core/tools/AdaptDpiDragThreshold.h"

#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Selvik::Tools::Extensions;
using Platform::EventSystem;
using Platform::SceneObject;

namespace {

class AdaptDpiDragThresholdTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    object = SceneObject::Create("EventSystem");
    events = object->AddComponent<EventSystem>();
  }

  SceneObject* object = nullptr;
  EventSystem* events = nullptr;
};

}  // namespace

TEST_F(AdaptDpiDragThresholdTest, DenseScreenGetsAProportionalThreshold) {
  Platform::Device::Settings().screenDpi = 440;
  object->AddComponent<AdaptDpiDragThreshold>();
  // With the defaults of 8 pixels at 100 dpi: 8 * 440 / 100 = 35.2, rounded to 35.
  EXPECT_EQ(events->PixelDragThreshold(), 35);
}

TEST_F(AdaptDpiDragThresholdTest, UnknownDensityFallsBackToTheReference) {
  Platform::Device::Settings().screenDpi = 0;
  auto* adapt = object->AddComponent<AdaptDpiDragThreshold>();
  EXPECT_EQ(events->PixelDragThreshold(), 8);
  for (float dpi : {-50.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(dpi);
    // Set to a wrong value first, so the 8 below can only come from the update.
    events->SetPixelDragThreshold(1);
    adapt->UpdatePixelDrag(dpi);
    EXPECT_EQ(events->PixelDragThreshold(), 8);
  }
}

TEST_F(AdaptDpiDragThresholdTest, HalvesGoToTheEvenNeighbour) {
  auto* adapt = object->AddComponent<AdaptDpiDragThreshold>();
  struct Case {
    float drag;
    float dpi;
    int expected;
  };
  // 5 * 50 / 100 = 2.5 goes to 2 and 7 * 50 / 100 = 3.5 goes to 4; 25.6 and 38.4 are no ties and
  // round to 26 and 38.
  for (Case c : {Case{5, 50, 2}, Case{7, 50, 4}, Case{8, 320, 26}, Case{8, 480, 38}}) {
    SCOPED_TRACE(::testing::Message() << c.drag << " at " << c.dpi);
    adapt->referencePixelDrag = c.drag;
    adapt->UpdatePixelDrag(c.dpi);
    EXPECT_EQ(events->PixelDragThreshold(), c.expected);
  }
}

TEST_F(AdaptDpiDragThresholdTest, BadReferenceDpiUsesTheDefault) {
  auto* adapt = object->AddComponent<AdaptDpiDragThreshold>();
  adapt->referenceDpi = 0;
  Platform::LogCapture capture;
  adapt->UpdatePixelDrag(200);
  // Falls back to 100 dpi rather than dividing by zero: 8 * 200 / 100 = 16.
  EXPECT_EQ(events->PixelDragThreshold(), 16);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "referenceDpi 0"));
}

TEST_F(AdaptDpiDragThresholdTest, WithoutEventSystemItWarns) {
  Platform::LogCapture capture;
  SceneObject::Create("Lonely")->AddComponent<AdaptDpiDragThreshold>();
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "No event system on 'Lonely'"));
}
