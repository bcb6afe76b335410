// UiProbe: what the screen tests share to reach the UI as a player does: the screen point at the
// centre of a rectangle, taps there through the event system, a search by name, and the game's
// portrait screen with the shared look's canvas.
//
//   UiProbe::Screen screen = UiProbe::PortraitScreen();
//   Platform::Button* play = Parvenza::Ui::Look::BigButton(screen.canvas, "Play", "PLAY", -400);
//   EXPECT_TRUE(UiProbe::Tap(*screen.events, play->Owner()));
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/ui/Look.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace UiProbe {

// The screen point (origin lower left) at the centre of the object's rectangle.
inline Platform::Vector2 CentreOf(const Platform::SceneObject& object) {
  const auto* rect = object.GetComponent<Platform::RectTransform>();
  if (!rect) {
    ADD_FAILURE() << object.Name() << " has no rectangle";
    return {0, 0};
  }
  const auto corners = rect->GetWorldCorners();
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// Presses and releases at the centre of the target through the event system; true when the
// click reached that object (a null target fails the test and reaches nothing).
inline bool Tap(Platform::EventSystem& events, Platform::SceneObject* target) {
  if (!target) {
    ADD_FAILURE() << "no object to tap";
    return false;
  }
  return events.Click(CentreOf(*target)) == target;
}

// The first object named `name` at or below `root`, depth first; null when there is none.
inline Platform::SceneObject* FindNamed(Platform::SceneObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->Name() == name) return root;
  for (Platform::SceneObject* child : root->Children())
    if (Platform::SceneObject* found = FindNamed(child, name)) return found;
  return nullptr;
}

// The game's 720 x 1280 portrait screen: the shared look's canvas and an event system.
struct Screen {
  Platform::SceneObject* canvas = nullptr;
  Platform::EventSystem* events = nullptr;
};
inline Screen PortraitScreen() {
  Platform::Device::Settings().screenWidth = 720;
  Platform::Device::Settings().screenHeight = 1280;
  Screen screen;
  screen.canvas = Parvenza::Ui::Look::Canvas("Canvas");
  screen.events = Platform::SceneObject::Create("EventSystem")->AddComponent<Platform::EventSystem>();
  return screen;
}

}  // namespace UiProbe
