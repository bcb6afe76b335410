/*
 * Runs the scene object helpers inside the engine fixture: lifetime, child lists, layers, active
 * and hide flags, UI rectangles, hierarchy names and component lookup. Tests build small
 * hierarchies by passing the parent to Create, call a helper and compare its answer or the state
 * it left on the objects. Destroys wait for the end of the frame, so tests on dead objects call
 * Step first. Several helpers are also given null, which they accept.
 */
#include "core/tools/SceneObjectExtensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/tools/SceneObjectUtils.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Selvik::Tools::Extensions;
using Platform::Handle;
using Platform::HideFlag;
using Platform::SceneObject;
using ::testing::ElementsAre;

namespace {
class SceneObjectExtensionsTest : public EngineTest {};
struct Health : Platform::Component {};
}  // namespace

TEST_F(SceneObjectExtensionsTest, ObjectIsDestroyedOnceTheEngineDeletesIt) {
  SceneObject* object = SceneObject::Create("Ball");
  // A handle, unlike the raw pointer, can still be asked about the object after the engine has
  // deleted it.
  Handle<SceneObject> held = object;
  EXPECT_FALSE(SceneObjectExtensions::IsDestroyed(held));
  Platform::Destroy(object);
  EXPECT_FALSE(SceneObjectExtensions::IsDestroyed(held)) << "destroys wait for the end of the frame";
  Step();
  EXPECT_TRUE(SceneObjectExtensions::IsDestroyed(held));
  EXPECT_TRUE(SceneObjectExtensions::IsDestroyed(nullptr));
}

TEST_F(SceneObjectExtensionsTest, ChildrenComeInChildOrder) {
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* a = SceneObject::Create("A", root);
  SceneObject* b = SceneObject::Create("B", root);
  SceneObject::Create("Grandchild", a);
  // ElementsAre checks the order as well, and the grandchild is absent because only direct
  // children are listed.
  EXPECT_THAT(SceneObjectExtensions::GetChildren(root), ElementsAre(a, b));
  EXPECT_TRUE(SceneObjectExtensions::GetChildren(nullptr).empty());
}

TEST_F(SceneObjectExtensionsTest, LayerReachesEveryDescendant) {
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* child = SceneObject::Create("Child", root);
  SceneObject* grandchild = SceneObject::Create("Grandchild", child);
  SceneObject* outside = SceneObject::Create("Outside");
  SceneObjectExtensions::SetLayerToAllChildren(root, 5);
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(child->Layer(), 5);
  EXPECT_EQ(grandchild->Layer(), 5);
  EXPECT_EQ(outside->Layer(), 0);
}

TEST_F(SceneObjectExtensionsTest, SetActiveIfNeededTouchesOnlyADifferentFlag) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", parent);
  parent->SetActive(false);
  // The child's own flag is already true while the parent is off, so its own state and its state
  // in the hierarchy differ here. ActiveSelf reads only the former.
  SceneObjectExtensions::SetActiveIfNeeded(child, true);
  EXPECT_TRUE(child->ActiveSelf()) << "its own flag, whatever the parent's";
  SceneObjectExtensions::SetActiveIfNeeded(child, false);
  EXPECT_FALSE(child->ActiveSelf());
  SceneObjectExtensions::SetActiveIfNeeded(nullptr, true);
}

TEST_F(SceneObjectExtensionsTest, ToolObjectsAreNotSceneObjects) {
  struct Case {
    int flags;
    bool sceneObject;
  };
  // Being hidden in the hierarchy or left out of saving does not disqualify an object by itself;
  // NotEditable does, and so does HideAndDontSave.
  for (Case c : {Case{HideFlag::None, true}, Case{HideFlag::HideInHierarchy, true}, Case{HideFlag::DontSave, true},
                 Case{HideFlag::NotEditable, false}, Case{HideFlag::HideAndDontSave, false}}) {
    SCOPED_TRACE(c.flags);
    SceneObject* object = SceneObject::Create("Object");
    object->SetHideFlags(c.flags);
    EXPECT_EQ(SceneObjectExtensions::IsSceneObject(object), c.sceneObject);
  }
}

TEST_F(SceneObjectExtensionsTest, DestroyedObjectIsNoSceneObject) {
  Handle<SceneObject> object = SceneObject::Create("Object");
  Platform::Destroy(object.Get());
  Step();
  EXPECT_FALSE(SceneObjectExtensions::IsSceneObject(object));
}

TEST_F(SceneObjectExtensionsTest, UiRectIsFoundOnlyOnUiObjects) {
  SceneObject* plain = SceneObject::Create("Plain");
  SceneObject* ui = SceneObject::Create("Ui");
  auto* rect = ui->AddComponent<Platform::RectTransform>();
  // An object without a RectTransform yields null, so callers have to check the result before
  // using it.
  EXPECT_EQ(SceneObjectExtensions::GetUIRect(plain), nullptr);
  EXPECT_EQ(SceneObjectExtensions::GetUIRect(ui), rect);
}

TEST_F(SceneObjectExtensionsTest, HierarchyNameJoinsTheNamesFromTheRoot) {
  SceneObject* canvas = SceneObject::Create("Canvas");
  SceneObject* panel = SceneObject::Create("Panel", canvas);
  SceneObject* button = SceneObject::Create("Button", panel);
  EXPECT_EQ(SceneObjectExtensions::GetHierarchyName(button), "Canvas.Panel.Button");
  EXPECT_EQ(SceneObjectExtensions::GetHierarchyName(&button->Transform()), "Canvas.Panel.Button");
  EXPECT_EQ(SceneObjectExtensions::GetHierarchyName(canvas), "Canvas");
  // The cast picks one overload, since a bare nullptr would fit both the object and the transform
  // version.
  EXPECT_EQ(SceneObjectExtensions::GetHierarchyName(static_cast<SceneObject*>(nullptr)), "");
}

TEST_F(SceneObjectExtensionsTest, HasComponentLooksAtTheObject) {
  SceneObject* object = SceneObject::Create("Object");
  auto* health = object->AddComponent<Health>();
  EXPECT_TRUE(SceneObjectUtils::HasComponent<Health>(object));
  // A component argument stands for the object it sits on: Health is found through health itself,
  // and the Button below is looked for on that same object.
  EXPECT_TRUE(SceneObjectUtils::HasComponent<Health>(health));
  EXPECT_FALSE(SceneObjectUtils::HasComponent<Platform::Button>(health));
  EXPECT_FALSE(SceneObjectUtils::HasComponent<Health>(static_cast<SceneObject*>(nullptr)));
}
