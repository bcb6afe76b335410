/*
 * Checks the scale a canvas scaler derives from the screen size against a 720 x 1280 layout, first
 * by asking ScaleFor directly, then through a live canvas whose screen changes between frames.
 */
#include "platform/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

class CanvasScalerTest : public EngineTest {
 protected:
  void TearDown() override {
    EngineTest::TearDown();
    Device::ResetForTests();
  }
};

}  // namespace

TEST_F(CanvasScalerTest, ReferenceLayoutFitsTheScreenByTheMatchedSide) {
  struct Case {
    int width, height;
    float match, scale;
  };
  // At 1440 x 640 the width ratio is 2 and the height ratio 0.5. A match of 0.5 must give 1, their
  // geometric mean; an arithmetic mean would give 1.25.
  for (const Case c : {Case{720, 1280, 0, 1}, Case{360, 640, 0, 0.5f}, Case{1440, 1280, 0, 2},
                       Case{1440, 1280, 1, 1}, Case{1440, 640, 0.5f, 1}, Case{720, 1280, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
    CanvasScaler scaler;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFor(c.width, c.height), c.scale, 1e-5);
  }
}

TEST_F(CanvasScalerTest, ResizedScreenRescalesTheCanvasAtTheNextFrame) {
  Device::Settings().screenWidth = 360;
  Device::Settings().screenHeight = 640;
  auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
  canvas->Owner()->AddComponent<CanvasScaler>();
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  // The layout stays 720 units wide.
  EXPECT_FLOAT_EQ(canvas->GetRectTransform()->Rect().width, 720);

  // Both sides grow to 0.75 of the layout, so the match setting does not matter here, and 540 /
  // 0.75 is again 720 units.
  Device::Settings().screenWidth = 540;
  Device::Settings().screenHeight = 960;
  Step();
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.75f);
  EXPECT_FLOAT_EQ(canvas->GetRectTransform()->Rect().width, 720);
}
