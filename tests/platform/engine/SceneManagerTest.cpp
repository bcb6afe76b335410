/*
 * Checks how named scenes are built, refused, merged and emptied. A builder is registered under a
 * name, LoadSceneAsync queues it, and Step runs the frame in which the builder creates its objects
 * and the Then callback hands over the Scene. The tests read that Scene only after Step, because
 * the optional that receives it is empty until then. Error paths are checked through a LogCapture,
 * which is opened before the call that should log.
 */
#include "platform/SceneManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::LogCapture;
using Platform::LogLevel;
using Platform::Scene;
using Platform::SceneManager;
using Platform::SceneObject;

class SceneManagerTest : public EngineTest {};

// Keeps the order of its input, so the comparisons below also pin the order of the roots.
std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
  std::vector<std::string> names;
  for (const SceneObject* o : objects) names.push_back(o->Name());
  return names;
}

TEST_F(SceneManagerTest, AnAdditiveLoadBuildsTheSceneAtTheEndOfTheFrameBesideWhatIsLoaded) {
  SceneObject::Create("Menu");
  SceneManager::AddSceneToBuild("Promo", [] {
    auto* root = SceneObject::Create("PromoRoot");
    // Passing root makes Video a child, so it must be absent from the root list checked below:
    // three objects are created but only two are roots.
    SceneObject::Create("Video", root);
    SceneObject::Create("PromoLight");
  });
  std::optional<Scene> loaded;
  auto load = SceneManager::LoadSceneAsync("Promo");
  ASSERT_TRUE(load.has_value());
  load->Then([&](Scene scene) { loaded = scene; });
  EXPECT_FALSE(loaded.has_value());  // nothing is built before the frame runs

  Step();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_TRUE(loaded->IsValid());
  EXPECT_EQ(loaded->Name(), "Promo");
  EXPECT_EQ(Names(loaded->GetRootObjects()), (std::vector<std::string>{"PromoRoot", "PromoLight"}));
  EXPECT_EQ(Names(SceneManager::GetActiveScene().GetRootObjects()), (std::vector<std::string>{"Menu"}));
  // The count is two because the load adds to the scene that already holds Menu instead of
  // replacing it.
  EXPECT_EQ(SceneManager::SceneCount(), 2);
  EXPECT_EQ(SceneManager::GetSceneByName("Promo"), *loaded);
}

TEST_F(SceneManagerTest, ASceneNotInTheBuildIsRefusedAtOnce) {
  LogCapture capture;
  EXPECT_FALSE(SceneManager::LoadSceneAsync("Nowhere").has_value());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[SceneManager] Scene 'Nowhere' is not in the build."));
  EXPECT_FALSE(SceneManager::GetSceneByName("Nowhere").IsValid());
}

TEST_F(SceneManagerTest, MergingMovesTheRootsIntoTheActiveSceneAndUnloadsTheSource) {
  SceneManager::AddSceneToBuild("Promo", [] { SceneObject::Create("PromoRoot"); });
  std::optional<Scene> loaded;
  SceneManager::LoadSceneAsync("Promo")->Then([&](Scene scene) { loaded = scene; });
  Step();
  ASSERT_TRUE(loaded.has_value());

  EXPECT_TRUE(SceneManager::MergeScenes(*loaded, SceneManager::GetActiveScene()));
  EXPECT_FALSE(loaded->IsValid());
  EXPECT_EQ(SceneManager::SceneCount(), 1);
  // The test put nothing into the active scene itself, so PromoRoot can only have come from the
  // merge.
  EXPECT_EQ(Names(SceneManager::GetActiveScene().GetRootObjects()), (std::vector<std::string>{"PromoRoot"}));

  LogCapture capture;
  // The first call fails because the earlier merge left its source invalid, the second because
  // source and target are the same scene; each logs one error.
  EXPECT_FALSE(SceneManager::MergeScenes(*loaded, SceneManager::GetActiveScene()));
  EXPECT_FALSE(SceneManager::MergeScenes(SceneManager::GetActiveScene(), SceneManager::GetActiveScene()));
  EXPECT_EQ(capture.Count(LogLevel::Error, "[SceneManager] Cannot merge"), 2);
}

TEST_F(SceneManagerTest, ABuilderThatThrowsIsLoggedAndItsSceneKeepsWhatItBuilt) {
  SceneManager::AddSceneToBuild("Broken", [] {
    SceneObject::Create("Half");
    throw std::runtime_error("missing asset");
  });
  std::optional<Scene> loaded;
  SceneManager::LoadSceneAsync("Broken")->Then([&](Scene scene) { loaded = scene; });
  // Opened after the load is queued but before Step, because the builder throws inside the frame
  // and not inside LoadSceneAsync.
  LogCapture capture;
  Step();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(Names(loaded->GetRootObjects()), (std::vector<std::string>{"Half"}));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[SceneManager] Building scene 'Broken' failed: missing asset"));
}

TEST_F(SceneManagerTest, DestroyedRootsLeaveTheirScene) {
  SceneManager::AddSceneToBuild("Promo", [] { SceneObject::Create("PromoRoot"); });
  std::optional<Scene> loaded;
  SceneManager::LoadSceneAsync("Promo")->Then([&](Scene scene) { loaded = scene; });
  Step();
  Platform::Destroy(loaded->GetRootObjects().front());
  Step();
  EXPECT_TRUE(loaded->GetRootObjects().empty());
  // A scene that has lost its last root stays valid.
  EXPECT_TRUE(loaded->IsValid());
}

TEST_F(SceneManagerTest, AnEmptyNameOrBuilderIsNotAddedToTheBuild) {
  LogCapture capture;
  SceneManager::AddSceneToBuild("", [] {});
  SceneManager::AddSceneToBuild("Empty", nullptr);
  EXPECT_FALSE(SceneManager::IsSceneInBuild("Empty"));
  EXPECT_EQ(capture.Count(LogLevel::Error, "not added to the build"), 2);
}

}  // namespace
