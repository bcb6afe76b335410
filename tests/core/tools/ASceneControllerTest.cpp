/*
 * Checks how a scene is loaded next to the running one and how its controller is started.
 * LoadSceneAsync returns a promise; the following frame completes the load: the scene's first root
 * object is placed, the scene is merged into the active one if asked, InitScene runs, and the
 * root's transform is handed over. PromoController records what it sees inside InitScene, which is
 * how the tests prove that order. The Load helper starts a load, steps one frame and returns what
 * the promise gave.
 */
#include "core/tools/ASceneController.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SceneManager;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;
using Selvik::Tools::Class::ASceneController;

class PromoController : public ASceneController {
 public:
  void InitScene() override {
    ++inits;
    // The scene is placed and merged by the time it runs.
    positionAtInit = Owner()->Transform().Position();
    scenesAtInit = SceneManager::SceneCount();
    if (fail) throw std::runtime_error("no video");
  }
  int inits = 0;
  Vector3 positionAtInit;
  int scenesAtInit = 0;
  // Static because the scene builder creates the controller during the load: a test has no
  // instance to set it on beforehand. It outlives a test, so SetUp switches it off again.
  static inline bool fail = false;
};

class ASceneControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PromoController::fail = false;
    SceneManager::AddSceneToBuild("Promo", [] {
      auto* root = SceneObject::Create("PromoRoot");
      // Away from the origin, so that a load without a position has to move the root to zero
      // visibly.
      root->Transform().SetPosition({5, 5, 5});
      root->AddComponent<PromoController>();
      // A second root, to show that the first is the one handed over and that a merge brings the
      // others along.
      SceneObject::Create("PromoLight");
    });
    SceneManager::AddSceneToBuild("Empty", [] {});
  }

  // Loads the scene and runs the frame that completes it; the node the promise gave.
  std::optional<Transform*> Load(const char* scene, std::optional<Vector3> position, bool merge) {
    // Two kinds of absence: an empty optional means the promise has not settled, a null pointer
    // inside it means the scene had no root.
    std::optional<Transform*> node;
    auto promise = position ? ASceneController::LoadSceneAsync(scene, *position, merge)
                            : ASceneController::LoadSceneAsync(scene, merge);
    // Writes into the local node, so the promise has to settle before Load returns; the single
    // Step below sees to that.
    promise.Then([&](Transform* t) { node = t; });
    EXPECT_FALSE(node.has_value());
    Step();
    return node;
  }
};

TEST_F(ASceneControllerTest, TheFirstRootIsPlacedMergedAndInitialisedThenHandedOver) {
  const auto node = Load("Promo", std::nullopt, true);
  ASSERT_TRUE(node.has_value());
  ASSERT_NE(*node, nullptr);
  SceneObject* root = (*node)->Owner();
  EXPECT_EQ(root->Name(), "PromoRoot");
  auto* controller = root->GetComponent<PromoController>();
  EXPECT_EQ(controller->inits, 1);
  EXPECT_EQ(controller->positionAtInit, Vector3::Zero());
  // One scene, not two: the merge had already happened when InitScene ran.
  EXPECT_EQ(controller->scenesAtInit, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().GetRootObjects().size(), 2u);  // root and light
}

TEST_F(ASceneControllerTest, APositionPlacesTheRootAndWithoutMergingTheSceneStaysApart) {
  const auto node = Load("Promo", Vector3{1, 2, 3}, false);
  ASSERT_TRUE(node.has_value() && *node);
  EXPECT_EQ((*node)->Position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(SceneManager::SceneCount(), 2);
  EXPECT_TRUE(SceneManager::GetSceneByName("Promo").IsValid());
  EXPECT_EQ((*node)->Owner()->GetComponent<PromoController>()->inits, 1);
}

// Two loads of one scene: each places, merges and initialises the scene it created itself, not
// the first loaded scene of that name.
TEST_F(ASceneControllerTest, EachLoadWorksOnTheSceneItCreated) {
  const auto first = Load("Promo", Vector3{1, 0, 0}, false);
  const auto second = Load("Promo", Vector3{2, 0, 0}, true);
  ASSERT_TRUE(first && *first && second && *second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ((*first)->Position(), (Vector3{1, 0, 0}));
  EXPECT_EQ((*second)->Position(), (Vector3{2, 0, 0}));
  EXPECT_EQ((*first)->Owner()->GetComponent<PromoController>()->inits, 1);
  EXPECT_EQ((*second)->Owner()->GetComponent<PromoController>()->inits, 1);
  // The second was merged into the active scene; the first stays apart.
  EXPECT_EQ(SceneManager::SceneCount(), 2);
  const auto promoRoots = SceneManager::GetSceneByName("Promo").GetRootObjects();
  // Looked up by name, the scene is the first load's. Two roots, not four, show that the second
  // load's objects went to the active scene.
  ASSERT_EQ(promoRoots.size(), 2u);
  EXPECT_EQ(promoRoots.front(), (*first)->Owner());
}

TEST_F(ASceneControllerTest, ASceneWithoutRootObjectsGivesNull) {
  const auto node = Load("Empty", std::nullopt, true);
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(*node, nullptr);
}

TEST_F(ASceneControllerTest, AnInitSceneThatThrowsIsLoggedAndTheNodeIsStillHandedOver) {
  PromoController::fail = true;
  LogCapture capture;
  const auto node = Load("Promo", std::nullopt, true);
  ASSERT_TRUE(node.has_value());
  EXPECT_NE(*node, nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[ASceneController] InitScene of scene 'Promo' failed: no video"));
}

TEST_F(ASceneControllerTest, ASceneTheBuildDoesNotHoldFailsTheCall) {
  LogCapture capture;
  // The throw comes from the call itself, before there is a promise to wait on.
  EXPECT_THROW(ASceneController::LoadSceneAsync("Nowhere"), std::invalid_argument);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[SceneManager] Scene 'Nowhere' is not in the build."));
}

}  // namespace
