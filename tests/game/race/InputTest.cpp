// The swing: the blend smoothing, the strike when the forward swing crosses address, the
// reloads, the player's press-hold-release and the opponents' goal power and rhythm.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/presentation/CharacterAnimator.h"
#include "game/presentation/RacerFactory.h"
#include "game/race/InputController.h"
#include "game/race/InputSources.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "tests/game/presentation/PresentationTest.h"

using Parvenza::RacerFactory;
using Parvenza::Animations::CharacterAnimator;
using Parvenza::Input::IaInput;
using Parvenza::Input::InputController;
using Parvenza::Input::InputData;
using Parvenza::Input::PlayerInput;
namespace InputSystem = Parvenza::Input::InputSystem;

namespace {

// A player's racer on the shipped resources with its InputController, whose strikes and reloads
// are recorded. Pointer input is global state, so it is reset on both sides of a test to keep a
// held press from leaking into the next one.
class InputTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    Platform::Input::ResetForTests();
    data = std::make_shared<InputData>();
    view = RacerFactory::Spawn(RacerFactory::Kind::Player);
    view->Init();
    controller = view->Owner()->AddComponent<InputController>();
    controller->SetCharacterAnimator(view);
    controller->SetInputData(data);
    // The force is a percentage: a full draw-back gives 100.
    controller->OnShoot.Add([this](float force) { shots.push_back(force); });
    controller->OnReload.Add([this] { ++reloads; });
  }
  void TearDown() override {
    Platform::Input::ResetForTests();
    PresentationTest::TearDown();
  }

  std::shared_ptr<InputData> data;
  CharacterAnimator* view = nullptr;
  InputController* controller = nullptr;
  std::vector<float> shots;
  int reloads = 0;
};

}  // namespace

TEST_F(InputTest, PressHoldAndReleaseDrawBackSwingThroughAndStrikeWithTheDrawBack) {
  ASSERT_NE(view->MainAnimator(), nullptr);
  auto* player = view->Owner()->AddComponent<PlayerInput>();
  player->_inputController = controller;
  Platform::Input::FeedPointerDown(0, {10, 10});
  StepFrames(30);
  EXPECT_TRUE(shots.empty()) << "switched off: nothing happens";
  EXPECT_EQ(controller->Blend(), 0);
  // Ends the press made while input was off, so that the one after Toggle begins afresh.
  Platform::Input::FeedPointerUp(0, {10, 10});
  StepFrames(2);

  InputSystem::Toggle(true);
  EXPECT_TRUE(player->Activated());
  Platform::Input::FeedPointerDown(0, {10, 10});
  StepFrames(30);  // half a second
  // Negative means drawn back. The expected strike is this value times -100: a blend of -0.6 would
  // give 60.
  const float drawn = controller->Blend();
  EXPECT_LT(drawn, -0.3f);
  EXPECT_GT(drawn, -1.0f);
  Platform::Input::FeedPointerUp(0, {10, 10});
  Step();
  EXPECT_TRUE(controller->ShotArmed());
  StepFrames(30);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(shots[0], -drawn * 100, 3) << "the strike carries the draw-back at release";
  EXPECT_FALSE(controller->ShotArmed());
  EXPECT_EQ(reloads, 0);
  // No reload has come 31 frames after the release; one must come within the next 60, and only one
  // per release.
  StepFrames(60);  // past the delay before reload
  EXPECT_EQ(reloads, 1);
  StepFrames(60);
  EXPECT_NEAR(controller->Blend(), 0, 0.01f) << "back at address";
  EXPECT_EQ(reloads, 1);

  // Holding long gets close to full power, never past it.
  Platform::Input::FeedPointerDown(0, {10, 10});
  // Ten seconds: the smoothing closes in on -1 without passing it, so the force ends between 99
  // and 100.
  StepFrames(600);
  EXPECT_GT(controller->Blend(), -1.0001f);
  EXPECT_LT(controller->Blend(), -0.99f);
  Platform::Input::FeedPointerUp(0, {10, 10});
  StepFrames(30);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_LE(shots[1], 100);
  EXPECT_GT(shots[1], 99);

  InputSystem::Toggle(false);
  EXPECT_FALSE(player->Activated());
}

TEST_F(InputTest, AReleaseAtAddressWaitsForALaterSwingAndEveryReleaseReloadsOnceUnlessCancelled) {
  // The forward swing is sized by the draw-back; with none, the blend stays at 0 and cannot cross
  // address. The shot stays armed until the target of 0.5 set below pulls the blend past 0.
  controller->ReleaseShot();  // blend exactly 0: forward target 0
  StepFrames(30);
  EXPECT_TRUE(shots.empty());
  EXPECT_TRUE(controller->ShotArmed()) << "armed until a swing carries the blend past 0";
  controller->SetTargetBlend(0.5f);
  StepFrames(30);
  EXPECT_EQ(shots.size(), 1u);

  // Two releases within the delay: two reloads, each for one ball.
  StepFrames(120);
  reloads = 0;
  controller->ReleaseShot();
  // Twenty frames are fewer than the reload delay, so the first reload is still pending at the
  // second release. The cancel further down relies on the same gap.
  StepFrames(20);
  controller->ReleaseShot();
  StepFrames(120);
  EXPECT_EQ(reloads, 2);

  // The racer moved on meanwhile: its pending reloads never come.
  controller->ReleaseShot();
  StepFrames(20);
  controller->CancelPendingReloads();
  StepFrames(120);
  EXPECT_EQ(reloads, 2);
  controller->ReleaseShot();
  StepFrames(120);
  EXPECT_EQ(reloads, 3) << "later releases reload again";
}

TEST_F(InputTest, ARacerWithoutAnAnimatorNeverStrikes) {
  // With no CharacterAnimator set, Loading leaves the blend at 0, so a release has no swing that
  // could strike.
  auto* bare = Platform::SceneObject::Create("Bare")->AddComponent<InputController>();
  bare->SetInputData(data);
  int struck = 0;
  bare->OnShoot.Add([&](float) { ++struck; });
  bare->Loading();
  StepFrames(60);
  EXPECT_EQ(bare->Blend(), 0);
  bare->ReleaseShot();
  StepFrames(60);
  EXPECT_EQ(struck, 0);
}

// Follows the opponent frame by frame: a changed goal marks a new draw-back, and ShotArmed turning
// true marks a release. The seed keeps the run of goals the same every time.
TEST_F(InputTest, AnOpponentReleasesAtItsGoalThenPausesForTheRhythm) {
  ASSERT_NE(view->MainAnimator(), nullptr);
  Platform::Random::Seed(11);
  auto* ia = view->Owner()->AddComponent<IaInput>();
  ia->_inputController = controller;
  InputSystem::Toggle(true);
  ASSERT_TRUE(ia->Running());
  std::vector<int> goals;
  double firstShotAt = -1, secondLoadAt = -1;
  double t = 0;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    const int goal = ia->CurrentGoal();
    if (goals.empty() || goal != goals.back() || controller->ShotArmed()) {
      if (goals.empty() || goal != goals.back()) {
        goals.push_back(goal);
        if (goals.size() == 2) secondLoadAt = t;
      }
    }
    // Taken before the step, so the frame that releases can be told apart. For a goal of 60, the
    // blend before that frame must still be short of 0.6 drawn back.
    const bool wasArmed = controller->ShotArmed();
    const float blendBefore = controller->Blend();
    Step();
    t += kFrame;
    if (!wasArmed && controller->ShotArmed()) {
      // Released on the first frame the draw-back reached the goal, not later.
      SCOPED_TRACE(goal);
      EXPECT_LT(std::fabs(blendBefore) * 100, static_cast<float>(goal) + 1e-3f);
      if (firstShotAt < 0) firstShotAt = t;
    }
  }
  ASSERT_GE(goals.size(), 3u);
  for (int goal : goals) {
    EXPECT_GE(goal, 0);
    EXPECT_LT(goal, 100);
  }
  ASSERT_GT(firstShotAt, 0);
  // Measured from the first release to the next goal; 0.05 s allows three frames at 60 a second.
  EXPECT_NEAR(secondLoadAt - firstShotAt, IaInput::kDefaultPause, 0.05) << "the opponents' rhythm";
  ASSERT_GE(shots.size(), 2u);
  // Shots and goals pair up by index; the last goal may have no strike yet, hence the double
  // bound.
  for (std::size_t k = 0; k < shots.size() && k < goals.size(); ++k)
    EXPECT_NEAR(shots[k], goals[k], 3) << "the power of shot " << k << " is its goal";

  InputSystem::Toggle(false);
  EXPECT_FALSE(ia->Running());
  const std::size_t after = shots.size();
  StepFrames(600);
  // A shot already released when the input stops may still strike, so one more is allowed in the
  // ten seconds.
  EXPECT_LE(shots.size(), after + 1) << "no new shot once stopped";
}
