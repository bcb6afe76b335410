/*
 * Pins down the object tree and the cloning of templates. The first group builds small hierarchies
 * and checks lookup, reparenting, activation, handles and callbacks. The second builds templates,
 * which live outside the scene and run no callbacks, and clones them with Instantiate, after which
 * the copy wakes up and is driven by frames. The helper components record what cloning does to
 * them: plain fields are copied, references inside the tree are redirected through
 * RemapReferences, and creation callbacks run only on live copies.
 */
#include "platform/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/platform/engine/Recorder.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using EngineTests::Counter;
using EngineTests::Journal;
using EngineTests::Recorder;
using ::testing::ElementsAre;

namespace {

class SceneObjectTest : public EngineTest {};
class TemplateTest : public EngineTest {};

struct Health : Component {
  int points = 10;
};
struct Armor : Component {};

// A gun whose muzzle is a child of its own tree, and whose target lies outside it.
struct Gun : Component {
  // The three references differ in kind on purpose: a handle, a raw object pointer and a raw
  // component pointer each have to pass through the clone map.
  Handle<SceneObject> muzzle;
  SceneObject* target = nullptr;
  Health* health = nullptr;  // on the same object
  int created = 0;
  // The counter is itself a copied field, so a clone of a template starts from the template's 0
  // and reaches 1 only through its own OnCreate.
  void OnCreate() override { ++created; }
  // Called for a clone so that copied pointers into the source tree are replaced by their
  // counterparts in the new tree. A pointer the map does not know, such as a target outside the
  // tree, keeps its value. A reference field added here needs its own Remap call, or the clone
  // would go on pointing into the source.
  void RemapReferences(const CloneMap& map) override {
    map.Remap(muzzle);
    map.Remap(target);
    map.Remap(health);
  }
};

// Holds a mutex, so it cannot be copied.
struct Locked : Component {
  // std::mutex has no copy constructor, which deletes the one of Locked too; the cloning code has
  // to cope with such a component at run time.
  std::mutex mutex;
};

}  // namespace

// ---- hierarchy ----

TEST_F(SceneObjectTest, ChildrenAreFoundByNameOrPath) {
  SceneObject* body = SceneObject::Create("Body");
  SceneObject* arm = SceneObject::Create("Arm", body);
  SceneObject* hand = SceneObject::Create("Hand", arm);
  hand->SetActive(false);

  // A name matches direct children only, and each slash goes down one level. Hand is therefore
  // found as Arm/Hand but not as Hand.
  EXPECT_EQ(body->FindChild("Arm"), arm);
  EXPECT_EQ(body->FindChild("Arm/Hand"), hand) << "inactive children are found";
  EXPECT_EQ(body->FindChild("Hand"), nullptr) << "direct children only";
  EXPECT_EQ(body->FindChild("Arm/Foot"), nullptr);
  EXPECT_EQ(body->FindChild(""), nullptr);
  EXPECT_EQ(hand->Root(), body);
  EXPECT_THAT(body->Children(), ElementsAre(arm));
  EXPECT_EQ(arm->Parent(), body);
}

TEST_F(SceneObjectTest, SetParentMovesTheObjectAndFollowsTheNewParentsActivation) {
  Journal journal;
  SceneObject* asleep = SceneObject::Create("Asleep");
  asleep->SetActive(false);
  SceneObject* object = SceneObject::Create("Object");
  object->AddComponent<Recorder>(&journal, "o");
  // Adding the component has already written entries, so they are dropped to leave only what the
  // two SetParent calls cause.
  journal.clear();

  object->SetParent(asleep);
  EXPECT_FALSE(object->ActiveInHierarchy());
  object->SetParent(nullptr);

  EXPECT_TRUE(object->ActiveInHierarchy());
  // Moving under the inactive parent gives one disable and moving back to the root gives one
  // enable, although the object's own active flag is never touched.
  EXPECT_THAT(journal, ElementsAre("o.OnDisable", "o.OnEnable"));
  EXPECT_THAT(Engine::RootObjects(), ElementsAre(asleep, object));
}

TEST_F(SceneObjectTest, SetParentKeepsTheWorldPoseUnlessAskedNotTo) {
  SceneObject* parent = SceneObject::Create("Parent");
  parent->Transform().SetLocalPosition({10, 0, 0});
  parent->Transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  parent->Transform().SetLocalScale({2, 2, 2});
  SceneObject* kept = SceneObject::Create("Kept");
  kept->Transform().SetLocalPosition({1, 2, 3});
  SceneObject* local = SceneObject::Create("Local");
  local->Transform().SetLocalPosition({1, 2, 3});

  kept->SetParent(parent);
  local->SetParent(parent, false);

  // The kept object gets a local pose that cancels the parent's offset, turn and scale, so its
  // world pose stays (1, 2, 3) with no rotation and unit scale.
  EXPECT_TRUE(Vector3::NearlyEqual(kept->Transform().Position(), {1, 2, 3}));
  EXPECT_TRUE(Quaternion::NearlyEqual(kept->Transform().Rotation(), Quaternion::Identity()));
  EXPECT_TRUE(Vector3::NearlyEqual(kept->Transform().LossyScale(), {1, 1, 1}));
  EXPECT_TRUE(Vector3::NearlyEqual(local->Transform().LocalPosition(), {1, 2, 3}));
  // With the local pose kept, (1, 2, 3) is scaled by 2 to (2, 4, 6), turned 90 degrees about y to
  // (6, 4, -2) and then shifted by 10 along x, which gives (16, 4, -2).
  EXPECT_TRUE(Vector3::NearlyEqual(local->Transform().Position(), {10 + 6, 4, -2}));
}

TEST_F(SceneObjectTest, BadParentsAreRefusedWithAnError) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", parent);
  SceneObject* templ = SceneObject::CreateTemplate("Template");
  struct Case {
    SceneObject* object;
    SceneObject* newParent;
    const char* error;
  };
  // Covers a descendant, the object itself, and the mix of scene and template in both directions.
  const Case cases[] = {
      {parent, child, "inside its own subtree"},
      {parent, parent, "inside its own subtree"},
      {child, templ, "a template and the scene do not mix"},
      {templ, parent, "a template and the scene do not mix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    SceneObject* before = c.object->Parent();
    // A new capture for each case keeps the message of the previous one from satisfying the check,
    // since neighbouring cases expect the same text.
    LogCapture capture;
    c.object->SetParent(c.newParent);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error));
    EXPECT_EQ(c.object->Parent(), before);
  }
}

TEST_F(SceneObjectTest, TagLayerAndHideFlagsAreKept) {
  SceneObject* object = SceneObject::Create("Thing");
  EXPECT_EQ(object->Tag(), "Untagged");
  object->SetTag("Hole");
  object->SetLayer(5);
  object->SetHideFlags(HideFlag::HideAndDontSave);
  LogCapture capture;
  // These two values lie just outside 0 to 31. Both are refused with an error and the layer stays
  // at 5.
  object->SetLayer(32);
  object->SetLayer(-1);

  EXPECT_TRUE(object->CompareTag("Hole"));
  EXPECT_EQ(object->Layer(), 5);
  EXPECT_EQ(object->HideFlags(), 61);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Layer"), 2);
}

TEST_F(SceneObjectTest, ComponentNameIsItsObjectsName) {
  SceneObject* object = SceneObject::Create("Player");
  auto* health = object->AddComponent<Health>();
  EXPECT_EQ(health->Name(), "Player");
  health->SetName("Hero");
  EXPECT_EQ(object->Name(), "Hero");
  // The name is shared between a component and its object, but the ids are not: each has its own.
  EXPECT_NE(health->InstanceId(), object->InstanceId());
}

TEST_F(SceneObjectTest, ComponentLookupsFollowTheHierarchy) {
  SceneObject* root = SceneObject::Create("Root");
  auto* rootHealth = root->AddComponent<Health>();
  SceneObject* child = SceneObject::Create("Child", root);
  auto* childHealth = child->AddComponent<Health>();
  auto* armor = child->AddComponent<Armor>();
  SceneObject* hidden = SceneObject::Create("Hidden", child);
  auto* hiddenArmor = hidden->AddComponent<Armor>();
  hidden->SetActive(false);

  // GetComponent looks at the object alone, while the InChildren forms start with the object
  // itself and go down, skipping inactive objects unless true is passed.
  EXPECT_EQ(root->GetComponent<Armor>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Armor>(), armor);
  EXPECT_THAT(root->GetComponentsInChildren<Armor>(), ElementsAre(armor));
  EXPECT_THAT(root->GetComponentsInChildren<Armor>(true), ElementsAre(armor, hiddenArmor));
  // The armor sits on the very object that is asked, yet it is not returned: the inactive rule
  // applies to the starting object too.
  EXPECT_EQ(hidden->GetComponentInChildren<Armor>(), nullptr);
  EXPECT_EQ(hidden->GetComponentInChildren<Armor>(true), hiddenArmor);
  // Hidden has no Health, so the search goes up and stops at the nearest one, on Child, before it
  // reaches the one on Root.
  EXPECT_EQ(hidden->GetComponentInParent<Health>(), childHealth);
  EXPECT_THAT(root->GetComponentsInChildren<Health>(), ElementsAre(rootHealth, childHealth));
  // Asking for the base type lists every component added to the object, in the order of adding.
  EXPECT_THAT(child->GetComponents<Component>(), ElementsAre(childHealth, armor));
  EXPECT_EQ(armor->GetComponent<Health>(), childHealth);
}

TEST_F(SceneObjectTest, HandleTurnsNullWhenItsObjectIsDeleted) {
  SceneObject* object = SceneObject::Create("Short");
  Handle<SceneObject> a = object;
  // A handle to a derived type converts to a handle to its base, and both must notice the same
  // deletion.
  Handle<Object> base = a;
  Handle<SceneObject> empty;
  EXPECT_EQ(a.Get(), object);
  EXPECT_EQ(a, object);
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty, nullptr);

  Destroy(object);
  Step();

  EXPECT_FALSE(a);
  EXPECT_FALSE(base);
  EXPECT_EQ(a, empty) << "two dead handles are equal";
}

TEST_F(SceneObjectTest, TypeErasedComponentsGetEveryCallback) {
  // This overload takes a unique_ptr, so the object becomes the owner, and the pointer it returns
  // has to be cast back to the concrete type.
  auto* counter = static_cast<Counter*>(
      SceneObject::Create("Made")->AddComponent(std::make_unique<Counter>()));
  // The frame is exactly one default fixed step of 0.02 s long, which is why one FixedUpdate is
  // expected next to one Update.
  Step(0.02);
  EXPECT_EQ(counter->starts, 1);
  EXPECT_EQ(counter->updates, 1);
  EXPECT_EQ(counter->fixedUpdates, 1);
  EXPECT_EQ(counter->lateUpdates, 1);
}

// ---- templates ----

TEST_F(TemplateTest, TemplateIsNeverActiveNeverUpdatedAndNeverFound) {
  SceneObject* templ = SceneObject::CreateTemplate("Enemy");
  auto* counter = templ->AddComponent<Counter>();
  // The gun sits on a child, which shows that being a template is passed down to objects created
  // under one.
  auto* gun = SceneObject::Create("Gun", templ)->AddComponent<Gun>();

  StepFrames(3);

  EXPECT_TRUE(templ->IsTemplate());
  EXPECT_TRUE(gun->Owner()->IsTemplate());
  EXPECT_FALSE(templ->ActiveInHierarchy());
  EXPECT_EQ(counter->updates + counter->starts, 0);
  EXPECT_EQ(gun->created, 0);
  // Passing true includes inactive objects, so the template is missed because it is outside the
  // scene and not merely because it is inactive.
  EXPECT_EQ(FindObjectOfType<Counter>(true), nullptr);
  EXPECT_TRUE(Engine::RootObjects().empty());
  EXPECT_EQ(templ->GetComponentInChildren<Gun>(), gun) << "lookups inside a template work";
}

TEST_F(TemplateTest, InstantiateDeepClonesIntoTheSceneWithRemappedReferences) {
  SceneObject* outside = SceneObject::Create("Outside");
  SceneObject* templ = SceneObject::CreateTemplate("Tank");
  templ->SetTag("Enemy");
  templ->SetLayer(3);
  templ->Transform().SetLocalPosition({1, 2, 3});
  auto* health = templ->AddComponent<Health>();
  health->points = 42;
  auto* gun = templ->AddComponent<Gun>();
  SceneObject* muzzle = SceneObject::Create("Muzzle", templ);
  // An inactive child must be cloned along with the rest and keep its own flag, although the
  // clone's root becomes active.
  SceneObject::Create("Spare", templ)->SetActive(false);
  gun->muzzle = muzzle;
  gun->target = outside;
  gun->health = health;

  SceneObject* clone = Instantiate(*templ);

  ASSERT_NE(clone, nullptr);
  EXPECT_FALSE(clone->IsTemplate());
  EXPECT_TRUE(clone->ActiveInHierarchy());
  EXPECT_EQ(clone->Name(), "Tank");
  EXPECT_EQ(clone->Tag(), "Enemy");
  EXPECT_EQ(clone->Layer(), 3);
  EXPECT_EQ(clone->Transform().LocalPosition(), (Vector3{1, 2, 3}));
  ASSERT_EQ(clone->Children().size(), 2u);
  EXPECT_FALSE(clone->FindChild("Spare")->ActiveSelf());
  auto* cloneGun = clone->GetComponent<Gun>();
  auto* cloneHealth = clone->GetComponent<Health>();
  ASSERT_NE(cloneGun, nullptr);
  EXPECT_NE(cloneGun, gun);
  EXPECT_EQ(cloneHealth->points, 42);
  EXPECT_EQ(cloneGun->muzzle.Get(), clone->FindChild("Muzzle")) << "remapped into the clone";
  EXPECT_EQ(cloneGun->health, cloneHealth);
  EXPECT_EQ(cloneGun->target, outside) << "references out of the tree stay";
  EXPECT_EQ(cloneGun->created, 1);
  EXPECT_EQ(gun->muzzle.Get(), muzzle) << "the template is untouched";
  EXPECT_EQ(gun->created, 0);
  // Two guns exist by now, but the search sees only the one in the scene.
  EXPECT_EQ(FindObjectOfType<Gun>(), cloneGun);
}

TEST_F(TemplateTest, ClonedComponentsStartFreshAndRunInTheScene) {
  SceneObject* templ = SceneObject::CreateTemplate("Ticker");
  templ->AddComponent<Counter>();
  SceneObject* parent = SceneObject::Create("Parent");

  // Given a component, Instantiate clones the whole object that owns it and returns the matching
  // component of the clone, here placed under parent.
  Counter* first = Instantiate(*templ->GetComponent<Counter>(), parent);
  Step();
  // The first frame left one start and one update. The large value then makes the copy visible:
  // second begins at 100, and the next frame takes both counters to 101.
  first->updates = 100;
  SceneObject* second = Instantiate(*first->Owner());  // any scene object can be cloned
  Step();

  EXPECT_EQ(first->Owner()->Parent(), parent);
  EXPECT_EQ(first->updates, 101);
  auto* copy = second->GetComponent<Counter>();
  EXPECT_EQ(copy->updates, 101) << "fields are copied";
  EXPECT_EQ(copy->starts, 2) << "1 copied, then its own Start: the engine's state is not copied";
  EXPECT_EQ(templ->GetComponent<Counter>()->updates, 0);
}

TEST_F(TemplateTest, InactiveTemplateGivesAnInactiveCloneThatWakesOnActivation) {
  SceneObject* templ = SceneObject::CreateTemplate("Sleeper");
  templ->SetActive(false);
  templ->AddComponent<Gun>();

  SceneObject* clone = Instantiate(*templ);
  EXPECT_FALSE(clone->ActiveInHierarchy());
  // OnCreate waits for the first activation, so it has not run on a clone that came out inactive.
  EXPECT_EQ(clone->GetComponent<Gun>()->created, 0);
  clone->SetActive(true);

  EXPECT_EQ(clone->GetComponent<Gun>()->created, 1);
}

TEST_F(TemplateTest, InstantiatingUnderATemplateComposesTemplates) {
  SceneObject* wheel = SceneObject::CreateTemplate("Wheel");
  wheel->AddComponent<Gun>();
  SceneObject* car = SceneObject::CreateTemplate("Car");

  // Cloning under a template gives another template, so OnCreate stays silent until the whole car
  // is cloned into the scene.
  SceneObject* mounted = Instantiate(*wheel, car);

  EXPECT_TRUE(mounted->IsTemplate());
  EXPECT_EQ(mounted->GetComponent<Gun>()->created, 0);
  SceneObject* liveCar = Instantiate(*car);
  EXPECT_EQ(liveCar->FindChild("Wheel")->GetComponent<Gun>()->created, 1);
}

TEST_F(TemplateTest, ComponentThatCannotBeCopiedIsLeftOutWithAnError) {
  SceneObject* templ = SceneObject::CreateTemplate("Vault");
  templ->AddComponent<Locked>();
  templ->AddComponent<Health>();
  LogCapture capture;

  SceneObject* clone = Instantiate(*templ);

  EXPECT_EQ(clone->GetComponent<Locked>(), nullptr);
  EXPECT_NE(clone->GetComponent<Health>(), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "is left out of the clone"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "'Vault'"));
  // Asking for a clone through the component that cannot be copied has nothing to return, so the
  // result is null; the earlier call, made through the object, still gave a clone.
  EXPECT_EQ(Instantiate(*templ->GetComponent<Locked>()), nullptr);
}

TEST_F(TemplateTest, TemplatesSurviveLoadSceneAndCanBeDestroyed) {
  // Held through a handle because the object is deleted below, after which a raw pointer would
  // dangle.
  Handle<SceneObject> templ = SceneObject::CreateTemplate("Coin");
  Engine::LoadScene();
  EXPECT_TRUE(templ);

  Destroy(templ.Get());
  Step();

  EXPECT_FALSE(templ);
}
