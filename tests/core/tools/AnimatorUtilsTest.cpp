/*
 * Measures how long the routine that plays an animator state and waits for its end keeps its
 * caller waiting. A small host component awaits that routine and notes the frame in which it
 * ended, while the tests step frames of 0.125 s and compare frame numbers. Besides normal ends,
 * they cover a state left early, a state or layer that does not exist, and an animator destroyed
 * before or during the wait.
 */
#include "core/tools/AnimatorUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::Animator;
using Platform::AnimatorController;
using Platform::Component;
using Platform::SceneObject;
using Selvik::Tools::Extensions::AnimatorUtils;

// Idle (1 s loop) goes to Open on the trigger "Open"; Open (0.5 s) goes to Shut on "Shut".
// Layer "Lid" plays Lift (0.25 s).
constexpr const char* kController = R"({
  "name": "Chest",
  "parameters": [{"name": "Open", "type": "trigger"}, {"name": "Shut", "type": "trigger"}],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true}, {"name": "Open", "length": 0.5},
    {"name": "Shut", "length": 0.5}, {"name": "Lift", "length": 0.25}
  ],
  "layers": [
    {"name": "Base", "states": [
      {"name": "Idle", "clip": "Idle", "transitions": [{"to": "Open", "conditions": [{"parameter": "Open"}]}]},
      {"name": "Open", "clip": "Open", "transitions": [{"to": "Shut", "conditions": [{"parameter": "Shut"}]}]},
      {"name": "Shut", "clip": "Shut"}]},
    {"name": "Lid", "states": [{"name": "Rest"}, {"name": "Lift", "clip": "Lift"}]}
  ]
})";

constexpr double kStep = 0.125;

// Runs a waiting routine and notes the frame it ended in.
struct Host : Component {
  // Stays at -1 until the awaited routine has ended, which is how the stepping loop knows that it
  // must go on.
  std::int64_t endedAt = -1;
  Platform::Routine Await(Platform::Routine wait) {
    co_await wait;
    endedAt = Platform::Time::FrameCount();
  }
};

// The host sits on an object of its own, so destroying the chest or its animator does not take
// away the routine that observes the wait.
class AnimatorUtilsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    controller = AnimatorController::FromJson(kController, &error);
    ASSERT_TRUE(controller) << error;
    chest = SceneObject::Create("Chest");
    animator = chest->AddComponent<Animator>(controller);
    host = SceneObject::Create("Host")->AddComponent<Host>();
  }

  // Starts the wait in a frame of its own, then steps until it ends: the frames it took, or
  // -1 when it still waits after `limit` frames.
  int FramesToEnd(Platform::Routine wait, int limit = 40) {
    // Cleared first, so that the end of an earlier wait cannot pass for the end of this one.
    host->endedAt = -1;
    const std::int64_t start = Platform::Time::FrameCount();
    host->StartRoutine(host->Await(std::move(wait)));
    // A wait that ends as soon as it is started takes no step at all and gives 0.
    for (int frame = 0; frame < limit && host->endedAt < 0; ++frame) Step(kStep);
    return host->endedAt < 0 ? -1 : static_cast<int>(host->endedAt - start);
  }

  std::shared_ptr<AnimatorController> controller;
  SceneObject* chest = nullptr;
  Animator* animator = nullptr;
  Host* host = nullptr;
};

}  // namespace

TEST_F(AnimatorUtilsTest, TheRoutineEndsWhenThePlayedStateReachesItsEnd) {
  struct Case {
    const char* name;
    const char* state;
    int layer;
    float timeScale;
    float speed;
    int frames;
  };
  // Here the animator's speed counts as well as the time scale: Open takes 0.5 / (0.125 * 2) = 2
  // frames at speed 2 and 0.5 / 0.0625 = 8 at half time scale. At speed 10 the first frame already
  // passes the end, so the result is 1.
  const Case cases[] = {
      {"Open, 0.5 s", "Open", 0, 1, 1, 4},
      {"under half time scale", "Open", 0, 0.5f, 1, 8},
      {"a fast animator", "Open", 0, 1, 2, 2},
      {"at least one frame", "Open", 0, 1, 10, 1},
      {"a looping state, one play", "Idle", 0, 1, 1, 8},
      {"on layer 1", "Lift", 1, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::Time::SetTimeScale(c.timeScale);
    animator->SetSpeed(c.speed);
    EXPECT_EQ(FramesToEnd(AnimatorUtils::PlayAndWaitAnimationEnd(animator, c.state, c.layer)), c.frames);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(c.layer).IsName(c.state)) << "played on its layer";
  }
}

TEST_F(AnimatorUtilsTest, TheStatePlaysFromItsStartEvenWhenAlreadyUnderWay) {
  animator->Play("Open");
  StepFrames(3, kStep);  // 0.75 of the way
  // Going on from 0.75 would take a single frame; a full play of 0.5 s takes four.
  EXPECT_EQ(FramesToEnd(AnimatorUtils::PlayAndWaitAnimationEnd(animator, "Open")), 4);
}

TEST_F(AnimatorUtilsTest, LeavingTheStateEndsTheRoutineBeforeTheStateEnds) {
  host->StartRoutine(host->Await(AnimatorUtils::PlayAndWaitAnimationEnd(animator, "Open")));
  Step(kStep);
  animator->SetTrigger("Shut");  // taken in the next frame's update
  // Two frames cover only 0.25 s of Open's 0.5 s, so an end noted in this frame comes from the
  // change of state.
  Step(kStep);
  EXPECT_EQ(host->endedAt, Platform::Time::FrameCount());
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Shut")) << "Open was halfway";
}

// The controller has two layers, so layer 4 does not exist. Both failed plays must release the
// caller after one frame, with one warning each, and not leave it waiting up to the limit.
TEST_F(AnimatorUtilsTest, AnUnknownStateOrLayerEndsAfterOneFrame) {
  Platform::LogCapture capture;
  EXPECT_EQ(FramesToEnd(AnimatorUtils::PlayAndWaitAnimationEnd(animator, "Nowhere")), 1);
  EXPECT_EQ(FramesToEnd(AnimatorUtils::PlayAndWaitAnimationEnd(animator, "Open", 4)), 1);
  EXPECT_EQ(capture.Count(Platform::LogLevel::Warning, "no state"), 2);
}

TEST_F(AnimatorUtilsTest, ADestroyedAnimatorEndsTheRoutine) {
  struct Case {
    const char* name;
    bool beforeStart;   // else while the routine waits
    bool destroyObject;  // else the animator component alone
  };
  const Case cases[] = {
      {"while waiting, component", false, false},
      {"while waiting, object", false, true},
      {"before the routine starts", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chest = SceneObject::Create("Chest");
    animator = chest->AddComponent<Animator>(controller);
    Platform::Object* doomed = c.destroyObject ? static_cast<Platform::Object*>(chest) : animator;
    // The routine is created while the animator still exists. Idle lasts 1 s, longer than the few
    // frames stepped here, so its normal end cannot be mistaken for the one caused by the
    // destruction.
    Platform::Routine wait = AnimatorUtils::PlayAndWaitAnimationEnd(animator, "Idle");
    if (c.beforeStart) {
      Platform::Destroy(doomed);
      // This step carries out the deletion, so the routine runs for the first time when the
      // animator is already gone.
      Step(kStep);
      host->StartRoutine(host->Await(std::move(wait)));
      EXPECT_EQ(host->endedAt, Platform::Time::FrameCount()) << "ends at its start";
      continue;
    }
    host->endedAt = -1;
    host->StartRoutine(host->Await(std::move(wait)));
    Step(kStep);
    Platform::Destroy(doomed);
    Step(kStep);  // deleted at the end of this frame
    // The wait finds the animator missing one frame after the deletion and ends in that same
    // frame.
    Step(kStep);
    EXPECT_EQ(host->endedAt, Platform::Time::FrameCount());
  }
}
