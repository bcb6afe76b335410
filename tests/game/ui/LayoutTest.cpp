/*
 * Checks the layout helpers by the world corners of the rectangles they produce. The cases share
 * one parent of 200 by 100 units: each builds a child, compares its lower left and upper right
 * corners and removes it before the next. A second test makes sure that the helpers reuse the
 * rectangle an object already has.
 */
#include "game/ui/Layout.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/Engine.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace Layout = Parvenza::Ui::Layout;
using Platform::SceneObject;
using Platform::Vector2;

class LayoutTest : public EngineTest {};

TEST_F(LayoutTest, EachHelperPutsItsRectangleWhereItSays) {
  SceneObject* parent = SceneObject::Create("Parent");
  // The parent spans (-100, -50) to (100, 50) around the origin, and the expected corners are
  // worked out from that.
  parent->AddComponent<Platform::RectTransform>()->SetSizeDelta({200, 100});
  struct Case {
    const char* name;
    std::function<SceneObject*()> build;
    Vector2 bottomLeft, topRight;
  };
  const Case cases[] = {
      {"fill",
       [&] {
         SceneObject* child = SceneObject::Create("Child", parent);
         Layout::Fill(child);
         return child;
       },
       {-100, -50}, {100, 50}},
      {"fill inset",
       [&] {
         SceneObject* child = SceneObject::Create("Child", parent);
         Layout::Fill(child, 10);
         return child;
       },
       {-90, -40}, {90, 40}},
      {"bottom left corner", [&] { return Layout::Box("Child", parent, {0, 0}, {20, 10}, {5, 5}); }, {-95, -45}, {-75, -35}},
      {"top right corner", [&] { return Layout::Box("Child", parent, {1, 1}, {20, 10}, {-5, -5}); }, {75, 35}, {95, 45}},
      {"centred", [&] { return Layout::Node("Child", parent, {20, 10}, {30, 0}); }, {20, -5}, {40, 5}},
      {"stretched along the top",
       [&] {
         SceneObject* child = SceneObject::Create("Child", parent);
         // Anchored to the whole top edge: the width is 200 - 20 = 180, so x runs from -90 to 90.
         // The pivot is the top, 2 below the edge at 50, so y runs from 48 down to 48 - 30 = 18.
         Layout::Place(child, {0, 1}, {1, 1}, {0.5f, 1}, {-20, 30}, {0, -2});
         return child;
       },
       {-90, 18}, {90, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* child = c.build();
    const auto corners = child->GetComponent<Platform::RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-3);
    EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-3);
    EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-3);
    EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-3);
    Platform::Destroy(child);
    Step();
  }
}

TEST_F(LayoutTest, AnObjectKeepsItsOneRectangle) {
  SceneObject* object = SceneObject::Create("Object");
  auto* rect = object->AddComponent<Platform::RectTransform>();
  EXPECT_EQ(Layout::Fill(object), rect);
  EXPECT_EQ(Layout::Centre(object, {10, 10}), rect);
  EXPECT_EQ(object->GetComponents<Platform::RectTransform>().size(), 1u);
}

}  // namespace
