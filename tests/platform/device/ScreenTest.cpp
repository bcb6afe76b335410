// The screen's safe area: a phone's margins kept across resizes, bad rectangles refused.
#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/Device.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

class ScreenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetSize(1080, 1920);
  }
  // Changes only the settings and tells Screen nothing, so SafeArea must work from the current
  // size when it is asked.
  static void SetSize(int width, int height) {
    Device::Settings().screenWidth = width;
    Device::Settings().screenHeight = height;
  }
};

}  // namespace

TEST_F(ScreenTest, TheSafeAreaIsTheWholeScreenUntilAPhoneSaysOtherwise) {
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1080, 1920}));
  SetSize(720, 1280);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 720, 1280}));
}

TEST_F(ScreenTest, ANotchKeepsItsMarginsWhenTheScreenChangesSize) {
  // The margins are 102 before and 132 after the area: 1920 - 102 - 132 = 1686. At a height of
  // 2400 the same margins leave 2166.
  Screen::SetSafeArea({0, 102, 1080, 1920 - 102 - 132});
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 102, 1080, 1686}));
  SetSize(1080, 2400);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 102, 1080, 2400 - 102 - 132}));
  // 200 - 102 - 132 is -34, which must come out as a height of 0.
  SetSize(100, 200);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 102, 100, 0})) << "margins past the screen leave nothing, never less";
  Screen::ResetSafeArea();
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 100, 200}));
}

TEST_F(ScreenTest, ARectangleThatIsNoSafeAreaIsRefused) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // A good rectangle other than the whole screen is set first, so a refusal that reset the area
  // would show.
  Screen::SetSafeArea({10, 20, 1000, 1800});
  // NaN compares false with everything, so a plain test for "below zero" would let it through. The
  // last two start on the screen but end beyond it: 100 + 1000 is over 1080, and 1900 + 100 is
  // over 1920.
  for (Rect bad : {Rect{kNaN, 0, 100, 100}, Rect{0, 0, kInf, 100}, Rect{0, 0, -5, 100}, Rect{-10, 0, 100, 100},
                   Rect{100, 0, 1000, 100}, Rect{0, 1900, 100, 100}}) {
    SCOPED_TRACE(testing::Message() << bad.x << ", " << bad.y << ", " << bad.width << " x " << bad.height);
    // A new capture for each rectangle, so an earlier refusal cannot satisfy the check.
    LogCapture log;
    Screen::SetSafeArea(bad);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused: it must lie inside the 1080 x 1920 screen"));
    EXPECT_EQ(Screen::SafeArea(), (Rect{10, 20, 1000, 1800}));
  }
}
