// The chest room as a player sees it, drawn by the window on a display of the test's own.
#include <gtest/gtest.h>

#include "game/chest/ChestRoomFactory.h"
#include "game/economy/CoinSystem.h"
#include "game/ui/Look.h"
#include "platform/Resources.h"
#include "platform/UI.h"
#include "tests/game/support/UiProbe.h"
#include "tests/platform/window/WindowTestFixture.h"
#include "tests/support/PictureCheck.h"

namespace {

using Platform::Color;

bool IsWood(Color c) { return c.r > 0.45f && c.r > c.g + 0.15f && c.g > c.b; }
bool IsSecondary(Color c) { return c.b > 0.8f && c.b > c.r + 0.4f; }
bool IsDark(Color c) { return c.r < 0.25f && c.g < 0.25f && c.b < 0.35f; }

class ChestRoomPictureTest : public WindowTest {
 protected:
  // The screen point (origin lower-left, as the picture is read) at the centre of a named object.
  Platform::Vector2 CentreOf(const std::string& path) const {
    Platform::SceneObject* object = room->Owner()->FindChild(path);
    if (!object) ADD_FAILURE() << "no object " << path;
    return object ? UiProbe::CentreOf(*object) : Platform::Vector2{0, 0};
  }

  // The shipped room on its own canvas, opened and settled.
  void OpenRoom() {
    Platform::SceneObject* canvas = Parvenza::Ui::Look::Canvas("ChestCanvas", 5);
    auto* coins = Platform::SceneObject::Create("CoinSystem")->AddComponent<Parvenza::Money::CoinSystem>();
    room = Parvenza::Chest::ChestRoomFactory::Build(canvas, nullptr, coins, {});
    Frames(2);
    room->Open();
    Frames(30);
  }

  Parvenza::Chest::ChestManager* room = nullptr;
};

TEST_F(ChestRoomPictureTest, ClosedChestsOnADarkRoomAndTheDoneButtonOnceTheKeysAreSpent) {
  if (!window) return;
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  OpenRoom();
  std::string error;
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("chest-room.png"), error)) << error;
  PictureCheck open = PictureCheck::Load(OutputPath("chest-room.png"));
  for (int i : {0, 4, 8}) {
    SCOPED_TRACE(i);
    // The chest's side, left of its golden band and lock.
    Platform::Vector2 side = CentreOf("Content/Chests/Chest" + std::to_string(i) + "/Body");
    side.x -= 50;
    EXPECT_TRUE(IsWood(open.At(side)));
  }
  EXPECT_TRUE(IsDark(open.At(CentreOf("Content/Close/Button") + Platform::Vector2{0, 40})))
      << "no close button while keys are left";

  for (int i = 0; i < 3; ++i) room->ClickChest(room->ChestBehaviours()[i].Get());
  Frames(40);
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("chest-room-spent.png"), error)) << error;
  PictureCheck spent = PictureCheck::Load(OutputPath("chest-room-spent.png"));
  EXPECT_TRUE(IsSecondary(spent.At(CentreOf("Content/Close/Button") + Platform::Vector2{0, 40})));
  EXPECT_FALSE(IsWood(spent.At(CentreOf("Content/Chests/Chest0/Body") + Platform::Vector2{-50, 0})))
      << "an opened chest shows what it held";
}

TEST_F(ChestRoomPictureTest, TheRoomHidesTheScreenBehindIt) {
  if (!window) return;
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  // The home screen's header in a colour the room never uses.
  constexpr Color kBehind{1, 0, 1, 1};
  Platform::SceneObject* under = Parvenza::Ui::Look::Canvas("Under", 0);
  Parvenza::Ui::Look::Panel(under, "Home", {720, 1280}, {0, 0}, kBehind);
  OpenRoom();
  PictureCheck picture(window->ReadPixels());
  // The room's own ground, untinted, in its margins (left of the chests, between the buttons).
  for (Platform::Vector2 at : {Platform::Vector2{20, 640}, {700, 400}, {450, 100}}) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    EXPECT_TRUE(picture.Near(at, {0.07f, 0.09f, 0.20f, 1}, 0.015f));
  }
}

}  // namespace
