/*
 * Checks that raw pointer, key and text events become states that hold for whole frames. The Feed
 * calls only queue what happened; the next Step turns it into pressed, held and released flags,
 * and one-frame flags are gone again after the following Step. The tests therefore alternate
 * feeding and stepping, and the order of the two matters. The last test covers the pointer
 * position that input shares with the UI event system.
 */
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

class InputTest : public EngineTest {};

// What a component sees of the pointer, frame by frame.
struct PointerProbe : Component {
  std::vector<std::string> frames;
  void Update() override {
    // Joins the flags that are set and cuts the trailing space; a frame with none is written as a
    // dash, so quiet frames keep their place in the list.
    std::string f;
    if (Input::PointerPressed()) f += "pressed ";
    if (Input::PointerHeld()) f += "held ";
    if (Input::PointerReleased()) f += "released ";
    frames.push_back(f.empty() ? "-" : f.substr(0, f.size() - 1));
  }
};

}  // namespace

TEST_F(InputTest, APressHoldAndReleaseAreEachSeenInOneFrame) {
  auto* probe = SceneObject::Create("Probe")->AddComponent<PointerProbe>();
  Step();
  Input::FeedPointerDown(0, {10, 20});
  Step();
  Step();
  Input::FeedPointerUp(0, {12, 24});
  Step();
  Step();
  // A tap shorter than a frame: pressed and released in the same frame, never held.
  Input::FeedPointerDown(0, {1, 1});
  Input::FeedPointerUp(0, {1, 1});
  Step();
  Step();

  // One entry for each Step above. The long press spans three frames with its release, while the
  // tap at the end fits into one and shows no hold.
  EXPECT_EQ(probe->frames, (std::vector<std::string>{"-", "pressed held", "held", "released", "-",
                                                      "pressed released", "-"}));
  EXPECT_EQ(Input::PointerPosition(), (Vector2{1, 1}));
}

TEST_F(InputTest, TheFirstFingerDownIsThePrimaryPointer) {
  // The ids are not 0 and the first finger is far from the second, so the check shows that the
  // order of arrival picks the primary pointer.
  Input::FeedPointerDown(3, {10, 10});
  Input::FeedPointerDown(4, {500, 500});
  Step();
  EXPECT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::PointerPosition(), (Vector2{10, 10}));

  Input::FeedPointerMove(4, {600, 600});  // the second finger does not move the pointer
  Input::FeedPointerUp(4, {600, 600});    // nor does its release release it
  Step();
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_FALSE(Input::PointerReleased());
  EXPECT_EQ(Input::PointerPosition(), (Vector2{10, 10}));

  Input::FeedPointerUp(3, {11, 11});
  Step();
  EXPECT_TRUE(Input::PointerReleased());
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ADragStartsPastTheThresholdAndEndsWithTheRelease) {
  struct Case {
    Vector2 moveTo;
    bool drags;
  };
  // Moves of 5, 10 and 30 units: the threshold lies above 5 and no higher than 10, and the last
  // case goes along the other axis with a negative sign.
  for (Case c : {Case{{105, 100}, false}, Case{{110, 100}, true}, Case{{100, 70}, true}}) {
    SCOPED_TRACE(c.moveTo.x + c.moveTo.y);
    Input::FeedPointerDown(0, {100, 100});
    Step();
    EXPECT_FALSE(Input::IsDragging());
    Input::FeedPointerMove(0, c.moveTo);
    Step();
    EXPECT_EQ(Input::IsDragging(), c.drags);
    EXPECT_EQ(Input::DragStarted(), c.drags);
    EXPECT_EQ(Input::PointerDelta(), (c.moveTo - Vector2{100, 100}));
    Step();
    EXPECT_FALSE(Input::DragStarted()) << "only in the frame the drag starts";
    Input::FeedPointerUp(0, c.moveTo);
    Step();
    EXPECT_FALSE(Input::IsDragging());
    // A release ends a drag only if one had started, so the 5 unit case must report nothing.
    EXPECT_EQ(Input::DragEnded(), c.drags);
  }
}

TEST_F(InputTest, KeysAndTextAreSeenByTheNextFrameOnly) {
  Input::FeedKeyDown(KeyCode::Space);
  Input::FeedKeyDown(KeyCode::Space);  // key repeat
  // The second character takes two bytes in UTF-8, so the text has to arrive unbroken and not byte
  // by byte.
  Input::FeedText("hé");
  EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "not before the frame";
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::InputString(), "hé");
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  // The key stays down without further events until FeedKeyUp; only the down flag lasted a single
  // frame.
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::InputString(), "");
  Input::FeedKeyUp(KeyCode::Space);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(100000))) << "out of range reads up";
}

TEST_F(InputTest, LosingFocusReleasesEverythingHeld) {
  Input::FeedPointerDown(0, {5, 5});
  Input::FeedKeyDown(KeyCode::A);
  Step();
  // No up event is fed for the finger or the key. The loss of focus must supply both releases,
  // otherwise they would stay held.
  Engine::RaiseFocus(false);
  Step();
  EXPECT_TRUE(Input::PointerReleased());
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

TEST_F(InputTest, TheUiReadsThePointerOfInput) {
  Input::FeedPointerDown(0, {40, 50});
  Step();
  EXPECT_EQ(EventSystem::PointerPosition(), (Vector2{40, 50}));
  // Writing through the UI side is visible in Input at once, without a Step, so the two share one
  // position.
  EventSystem::SetPointerPosition({7, 8});
  EXPECT_EQ(Input::PointerPosition(), (Vector2{7, 8}));
}
