// The window turns the system's events into Input and the engine's application events: a swing
// made with the mouse moves the ball, a tap clicks the button under it, keys and text reach Input,
// and a close quits with focus loss first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/UI.h"
#include "tests/platform/window/WindowTestFixture.h"
#include "tests/support/DemoScene.h"
#include "tests/support/PictureCheck.h"

using namespace Platform;

namespace {

// Notes the application events it hears.
class Listener : public Component {
 public:
  std::vector<std::string>* heard = nullptr;
  void OnApplicationFocus(bool focus) override { heard->push_back(focus ? "focus" : "no focus"); }
  void OnApplicationQuit() override { heard->push_back("quit"); }
};

}  // namespace

TEST_F(WindowTest, SwingMadeWithTheMouseMovesTheBall) {
  std::unique_ptr<DemoScene> scene(BuildDemoScene());
  Frames(30);  // the ball settles on the ground
  const Vector3 start = scene->ball->Transform().Position();
  // Over the course, clear of the UI: hold for half a second, then release.
  window->PushMouseMotion({360, 700});
  window->PushMouseButton(true, {360, 700});
  Frames(30);
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_EQ(scene->ball->Transform().Position().z, start.z);  // nothing yet: the club is drawn back
  window->PushMouseButton(false, {360, 700});
  Frames(30);
  EXPECT_EQ(scene->swing->swings, 1);
  const Vector3 end = scene->ball->Transform().Position();
  EXPECT_GT(end.z - start.z, 2.0f) << "the ball went forward";
  EXPECT_EQ(scene->playClicks, 0);
}

TEST_F(WindowTest, TapOnTheButtonClicksItAndDoesNotSwing) {
  std::unique_ptr<DemoScene> scene(BuildDemoScene());
  Frames(2);
  const Rect button = ScreenRect(*scene->playButton->GetRectTransform());
  const Vector2 centre = WindowPixel({button.x + button.width / 2, button.y + button.height / 2});
  struct Case {
    const char* name;
    bool finger;
  };
  for (const Case c : {Case{"mouse", false}, Case{"finger", true}}) {
    SCOPED_TRACE(c.name);
    scene->playClicks = 0;
    if (c.finger) {
      window->PushFinger(3, 0, centre);
    } else {
      window->PushMouseMotion(centre);
      window->PushMouseButton(true, centre);
    }
    Frames(3);
    // Pressed: the button is drawn a little darker than at rest.
    PictureCheck pressed(window->ReadPixels());
    EXPECT_LT(pressed.FractionNear(button, DemoColors::kButton, 0.04f), 0.1);
    if (c.finger)
      window->PushFinger(3, 2, centre);
    else
      window->PushMouseButton(false, centre);
    Frames(2);
    EXPECT_EQ(scene->playClicks, 1);
    EXPECT_EQ(scene->swing->swings, 0);
  }
}

TEST_F(WindowTest, KeysAndTypedTextReachInput) {
  window->PushKey(true, static_cast<int>(KeyCode::Escape));
  window->PushKey(true, static_cast<int>(KeyCode::Space));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));  // the back button
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));        // a swing key
  window->PushKey(false, static_cast<int>(KeyCode::Space));
  window->PushText("Zoé");
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(Input::InputString(), "Zoé");
}

TEST_F(WindowTest, ClosingTheWindowLosesFocusThenQuits) {
  std::vector<std::string> heard;
  SceneObject::Create("Listener")->AddComponent<Listener>()->heard = &heard;
  Frame();
  EXPECT_FALSE(window->CloseRequested());
  heard.clear();  // the display's own focus events at the start
  window->PushClose();
  window->PumpEvents();
  EXPECT_TRUE(window->CloseRequested());
  EXPECT_TRUE(Engine::QuitRequested());
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard.back(), "quit");
  EXPECT_EQ(heard[heard.size() - 2], "no focus");
}

TEST_F(WindowTest, DragPastTheThresholdIsADragNotAClick) {
  std::unique_ptr<DemoScene> scene(BuildDemoScene());
  Frames(2);
  const Rect button = ScreenRect(*scene->playButton->GetRectTransform());
  const Vector2 centre = WindowPixel({button.x + button.width / 2, button.y + button.height / 2});
  window->PushMouseMotion(centre);
  window->PushMouseButton(true, centre);
  Frame();
  bool started = false;
  for (int step = 1; step <= 5; ++step) {
    window->PushMouseMotion({centre.x + 20.0f * step, centre.y});
    Frame();
    started |= Input::DragStarted();
  }
  EXPECT_TRUE(started);
  EXPECT_TRUE(Input::IsDragging());
  EXPECT_FLOAT_EQ(Input::PointerPosition().x, centre.x + 100);
  window->PushMouseMotion(centre);
  window->PushMouseButton(false, centre);
  Frame();
  EXPECT_TRUE(Input::DragEnded());
  EXPECT_EQ(scene->playClicks, 0) << "a page dragged over the button does not press it";
}
