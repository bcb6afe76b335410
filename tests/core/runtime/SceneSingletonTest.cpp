/*
 * Checks how a component type gets its single instance: an access looks for one placed in the
 * scene and otherwise creates a holder object named "~" plus the type's name. The instance is kept
 * across scene loads, and later accesses return it without logging or searching again. Destroying
 * it lets the next access create a new one, whereas after the application quits an access answers
 * null. Log lines are compared as text, so a change of wording in the singleton shows up here.
 */
#include "core/runtime/SceneSingleton.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SceneObject;
using Selvik::Tools::Class::SceneSingleton;

namespace Selvik::Services::MetaGame::CrossPromotion {
// The namespace matters: the holder name and the log lines expected below spell out the full type
// name, with dots between the parts.
class CrossPromotionManager : public SceneSingleton<CrossPromotionManager> {};
}  // namespace Selvik::Services::MetaGame::CrossPromotion

namespace SceneSingletonTests {

// Registered under a name of its own.
class Registered : public SceneSingleton<Registered> {};
// The registered name replaces the one derived from the C++ type, so this type's holder is
// "~Game.Glue.Registered".
PLATFORM_REGISTER_COMPONENT(Registered, "Game.Glue.Registered");

// Asks for its own instance while it is being created.
class Eager : public SceneSingleton<Eager> {
 public:
  // Runs while Instance() is still creating this component, so the inner call has to find the
  // component under construction and not start a second creation.
  void OnCreate() override { seenInOnCreate = Instance(); }
  Eager* seenInOnCreate = nullptr;
};

}  // namespace SceneSingletonTests

namespace {

using Selvik::Services::MetaGame::CrossPromotion::CrossPromotionManager;
// Must match the namespace and class name above; moving or renaming the class changes the name its
// holder gets.
constexpr const char* kHolderName = "~Selvik.Services.MetaGame.CrossPromotion.CrossPromotionManager";

class SceneSingletonTest : public EngineTest {
 protected:
  LogCapture quiet;  // keeps the lines a test does not check off the console
};

}  // namespace

TEST_F(SceneSingletonTest, FirstAccessCreatesAKeptHolderNamedAfterTheType) {
  LogCapture capture;
  CrossPromotionManager* manager = CrossPromotionManager::Instance();

  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->Owner()->Name(), kHolderName);
  EXPECT_TRUE(manager->Owner()->IsKeptAcrossLoads());
  EXPECT_TRUE(capture.Contains(LogLevel::Info,
                               std::string("[SceneSingleton] An instance of Selvik.Services.MetaGame.CrossPromotion."
                                           "CrossPromotionManager is needed in the scene, so '") +
                                   kHolderName + "' was created"));

  capture.Clear();
  EXPECT_EQ(CrossPromotionManager::Instance(), manager);
  EXPECT_TRUE(capture.Lines().empty()) << "a second access logs nothing";
  // One root object shows that the second access did not create another holder.
  EXPECT_EQ(Platform::Engine::RootObjects().size(), 1u);
}

TEST_F(SceneSingletonTest, PlacedComponentIsUsedAndKeptAcrossLoads) {
  auto* placed = SceneObject::Create("Manager")->AddComponent<CrossPromotionManager>();
  // Opened after the component is placed, so that it holds the lines logged from the first access
  // on.
  LogCapture capture;

  EXPECT_EQ(CrossPromotionManager::Instance(), placed);
  EXPECT_TRUE(placed->Owner()->IsKeptAcrossLoads());
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[SceneSingleton] Using instance already created: Manager"));

  Platform::Engine::LoadScene();
  EXPECT_EQ(CrossPromotionManager::Instance(), placed);
}

// With two candidates the access still answers one of them, and which one is left open. It logs
// the error, keeps neither across loads, and creates no holder of its own, so the scene still has
// two root objects.
TEST_F(SceneSingletonTest, TwoPlacedComponentsAreReportedAndNothingIsMarked) {
  auto* first = SceneObject::Create("First")->AddComponent<CrossPromotionManager>();
  auto* second = SceneObject::Create("Second")->AddComponent<CrossPromotionManager>();
  LogCapture capture;

  CrossPromotionManager* answer = CrossPromotionManager::Instance();

  EXPECT_TRUE(answer == first || answer == second);
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{"[SceneSingleton] Something went really wrong  - there should never be more "
                                     "than 1 singleton! Reopenning the scene might fix it."});
  EXPECT_FALSE(first->Owner()->IsKeptAcrossLoads());
  EXPECT_FALSE(second->Owner()->IsKeptAcrossLoads());
  EXPECT_EQ(Platform::Engine::RootObjects().size(), 2u);
}

// The warning is repeated at each access, hence the count of 2 for two calls. Callers must be
// ready for null during shutdown.
TEST_F(SceneSingletonTest, AfterQuitEveryAccessWarnsAndAnswersNull) {
  Platform::Engine::Quit();
  LogCapture capture;

  EXPECT_EQ(CrossPromotionManager::Instance(), nullptr);
  EXPECT_EQ(CrossPromotionManager::Instance(), nullptr);

  EXPECT_EQ(capture.Count(LogLevel::Warning,
                          "[SceneSingleton] Instance 'Selvik.Services.MetaGame.CrossPromotion.CrossPromotionManager' "
                          "already destroyed on application quit. Won't create again - returning null."),
            2);
  EXPECT_TRUE(Platform::Engine::RootObjects().empty());
  EXPECT_TRUE(CrossPromotionManager::ApplicationIsQuitting());
}

TEST_F(SceneSingletonTest, DestroyedInstanceIsCreatedAgainAtTheNextAccess) {
  // A handle is used because the object is destroyed during the test: it turns false then, where a
  // plain pointer would be left dangling.
  Platform::Handle<CrossPromotionManager> first = CrossPromotionManager::Instance();
  Platform::Destroy(first->Owner());
  // Destruction is completed by the frame step, so the handle is checked only after it.
  Step();
  ASSERT_FALSE(first);

  CrossPromotionManager* second = CrossPromotionManager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Owner()->Name(), kHolderName);
  EXPECT_FALSE(CrossPromotionManager::ApplicationIsQuitting());
}

TEST_F(SceneSingletonTest, DestroyingADuplicateKeepsTheLiveInstance) {
  CrossPromotionManager* live = CrossPromotionManager::Instance();
  // A duplicate kept across loads too: destroying it must neither clear the live instance nor
  // count as quitting.
  SceneObject* other = SceneObject::Create("Other");
  Platform::KeepAcrossLoads(other);
  // Only the component is destroyed here, not its object. The live instance has to stay
  // registered, which the empty capture below confirms: the next access neither searches nor
  // warns.
  Platform::Destroy(other->AddComponent<CrossPromotionManager>());
  Step();

  LogCapture capture;
  EXPECT_EQ(CrossPromotionManager::Instance(), live);
  EXPECT_FALSE(CrossPromotionManager::ApplicationIsQuitting());
  EXPECT_TRUE(capture.Lines().empty()) << "no new search, no warning";
}

TEST_F(SceneSingletonTest, RegisteredTypeIsNamedByItsRegisteredName) {
  auto* registered = SceneSingletonTests::Registered::Instance();
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->Owner()->Name(), "~Game.Glue.Registered");
}

TEST_F(SceneSingletonTest, ComponentAskingForItselfWhileCreatedGetsItself) {
  auto* eager = SceneSingletonTests::Eager::Instance();
  ASSERT_NE(eager, nullptr);
  EXPECT_EQ(eager->seenInOnCreate, eager);
  // A second creation from within OnCreate would have left two holders in the scene.
  EXPECT_EQ(Platform::Engine::RootObjects().size(), 1u);
}

using SceneSingletonConcurrencyTest = SceneSingletonTest;

TEST_F(SceneSingletonConcurrencyTest, AccessOffTheMainThreadIsRefused) {
  // Creates the instance on the main thread first, so the null seen by the worker comes from the
  // refusal and not from an instance that was lacking.
  CrossPromotionManager::Instance();
  LogCapture capture;
  // A non-null marker that is never dereferenced; it lets the check tell a returned null from a
  // variable that was never written.
  CrossPromotionManager* seen = reinterpret_cast<CrossPromotionManager*>(1);
  std::thread([&] { seen = CrossPromotionManager::Instance(); }).join();
  EXPECT_EQ(seen, nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "off the main thread"));
}
