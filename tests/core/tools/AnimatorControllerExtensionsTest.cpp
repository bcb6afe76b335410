/*
 * Checks the helpers that read an animator's current clip, run an action once a clip is over, and
 * swap clips through an override controller. The tests share a fixture with a three-layer
 * controller and step frames by hand, so a wait can be measured as an exact number of frames. For
 * the waits, a test registers an action, steps, and compares how often it ran. The override tests
 * need no frames: they look clips up by name and compare the results by object identity.
 */
#include "core/tools/AnimatorControllerExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/core/runtime/RuntimeTest.h"

namespace {

using Platform::Animator;
using Platform::AnimatorController;
using Platform::AnimatorOverrideController;
using Platform::ClipPtr;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SceneObject;
using Selvik::Tools::Extensions::AnimatorControllerExtensions;
using Overrides = AnimatorControllerExtensions::AnimationClipOverrides;

// Base: Intro (0.5 s) then Idle (1 s loop) at Intro's end. Upper: Still (1 s loop) until the
// trigger "Wave" leads to Wave (0.75 s); StillAgain plays the same clip object as Still.
// Extra: starts in a state without a clip.
constexpr const char* kController = R"({
  "name": "Helpers",
  "parameters": [{"name": "Wave", "type": "trigger"}],
  "clips": [
    {"name": "Intro", "length": 0.5}, {"name": "Idle", "length": 1, "loop": true},
    {"name": "Still", "length": 1, "loop": true}, {"name": "Wave", "length": 0.75},
    {"name": "Pose", "length": 0.25}
  ],
  "layers": [
    {"name": "Base", "states": [
      {"name": "Intro", "clip": "Intro", "transitions": [{"to": "Idle", "exitTime": 1}]},
      {"name": "Idle", "clip": "Idle"}]},
    {"name": "Upper", "states": [
      {"name": "Still", "clip": "Still", "transitions": [{"to": "Wave", "conditions": [{"parameter": "Wave"}]}]},
      {"name": "StillAgain", "clip": "Still"},
      {"name": "Wave", "clip": "Wave"}]},
    {"name": "Extra", "states": [{"name": "Nothing"}, {"name": "Pose", "clip": "Pose"}]}
  ]
})";

// Frames of 1/8 s: clip lengths and scaled times stay exact.
constexpr double kStep = 0.125;

// Each call makes a new object, so two clips with the same name still compare unequal as ClipPtr.
// The override tests rely on this to tell the first "Idle" from the second.
ClipPtr MakeClip(const char* name, float length = 1) {
  auto clip = std::make_shared<Platform::AnimationClip>();
  clip->name = name;
  clip->length = length;
  return clip;
}

// Gives each test a character whose animator starts its layers in Intro, Still and Nothing, the
// first state listed for each. The controller is shared, so a test can put it on further animators
// or set it again to restart the layers.
class AnimatorControllerExtensionsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    std::string error;
    controller = AnimatorController::FromJson(kController, &error);
    // A fatal failure during set-up makes the test framework skip the test body, so no test goes
    // on with a null animator.
    ASSERT_TRUE(controller) << error;
    character = SceneObject::Create("Character");
    animator = character->AddComponent<Animator>(controller);
  }

  // Steps frames until `runs` becomes non-zero; the number of frames, or -1 after `limit`.
  int FramesUntilRun(const int& runs, int limit = 40) {
    // The check follows the step, so the count starts at 1: an action due after 0.5 s is seen on
    // frame 4. The default limit of 40 frames is 5 s of unscaled time, longer than any clip here.
    for (int frame = 1; frame <= limit; ++frame) {
      Step(kStep);
      if (runs > 0) return frame;
    }
    return -1;
  }

  // Turns an absent result into the word "none", so that a clip name and the lack of a clip can be
  // checked with the same string comparison.
  std::string ClipOf(int layer) const {
    auto info = AnimatorControllerExtensions::GetCurrentClipInfo(animator, layer);
    return info ? info->clip->name : "none";
  }

  std::shared_ptr<AnimatorController> controller;
  SceneObject* character = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorControllerExtensionsTest, CurrentClipInfoIsTheFirstClipOfTheLayerOrNone) {
  EXPECT_EQ(ClipOf(0), "Intro");
  EXPECT_EQ(ClipOf(1), "Still");
  EXPECT_EQ(ClipOf(2), "none") << "a state without a clip";
  EXPECT_EQ(ClipOf(9), "none") << "no such layer";
  EXPECT_FALSE(AnimatorControllerExtensions::GetCurrentClipInfo(nullptr));
  EXPECT_EQ(AnimatorControllerExtensions::GetCurrentClipInfo(animator)->weight, 1);
}

TEST_F(AnimatorControllerExtensionsTest, OnClipFinishedRunsOnceAClipLengthOfScaledTimeLater) {
  struct Case {
    const char* name;
    int layer;
    float timeScale;
    float animatorSpeed;
    int frames;  // -1: never
  };
  // The expected frames are the clip length divided by the scaled step: 0.5 / 0.125 = 4 for Intro,
  // 0.5 / 0.0625 = 8 at half time scale, and 1 / 0.125 = 8 for Still.
  const Case cases[] = {
      {"Intro, 0.5 s", 0, 1, 1, 4},
      {"half time scale", 0, 0.5f, 1, 8},
      // Measured by the clip's length, not the animator's clock: its speed does not count.
      {"a fast animator", 0, 1, 3, 4},
      {"Still on layer 1, 1 s", 1, 1, 1, 8},
      {"a layer without a clip", 2, 1, 1, -1},
      {"no such layer", 5, 1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    animator->SetController(controller);  // every layer back at its first state
    // Each case sets both the speed and the time scale, so neither carries over from the case
    // before.
    animator->SetSpeed(c.animatorSpeed);
    Platform::Time::SetTimeScale(c.timeScale);
    int runs = 0;
    AnimatorControllerExtensions::OnClipFinished(animator, c.layer, [&] { ++runs; });
    EXPECT_EQ(FramesUntilRun(runs), c.frames);
    // Even at half time scale, twenty more frames are 1.25 s, longer than the longest clip waited
    // for, so a repeated run would raise the count above 1.
    StepFrames(20, kStep);
    EXPECT_EQ(runs, c.frames < 0 ? 0 : 1) << "one shot";
  }
}

// The wait has to watch its own layer only and compare clip objects, not states. The length of the
// new clip starts to count once the change has been seen.
TEST_F(AnimatorControllerExtensionsTest, OnNextClipFinishedWaitsForAnotherClipOnItsOwnLayer) {
  int runs = 0;
  AnimatorControllerExtensions::OnNextClipFinished(animator, 1, [&] { ++runs; });

  // Layer 0 moves from Intro to Idle at 0.5 s, and layer 1 enters another state that plays
  // the same clip object: neither ends the wait.
  StepFrames(4, kStep);
  // Confirms that layer 0 really changed its clip; otherwise the zero count below would say
  // nothing about other layers.
  ASSERT_EQ(ClipOf(0), "Idle");
  animator->Play("StillAgain", 1);
  // Ten frames are 1.25 s, longer than the 1 s clip, so a wait wrongly ended by the state change
  // would have run its action before the check below.
  StepFrames(10, kStep);
  animator->Play("Still", 1);  // Still leaves on the trigger, StillAgain does not
  StepFrames(10, kStep);
  EXPECT_EQ(runs, 0);

  // The clip of layer 1 changes within this frame; Wave lasts 0.75 s from there.
  animator->SetTrigger("Wave");
  // This step takes the transition and is not part of the count. The six frames expected after it
  // are 0.75 / 0.125.
  Step(kStep);
  ASSERT_EQ(ClipOf(1), "Wave");
  EXPECT_EQ(FramesUntilRun(runs), 6);
  StepFrames(20, kStep);
  EXPECT_EQ(runs, 1);
}

// The character goes inactive after the wait is registered and before the first step. The action
// must still run, so the wait may not depend on that object being active.
TEST_F(AnimatorControllerExtensionsTest, OnNextClipFinishedRunsOnTheExecutorSoAnInactiveAnimatorObjectKeepsIt) {
  int runs = 0;
  AnimatorControllerExtensions::OnNextClipFinished(animator, [&] { ++runs; });
  character->SetActive(false);
  Step(kStep);
  // Play is called while the object is inactive. One step lets the wait notice the new clip, and 1
  // / 0.125 = 8 frames remain after it.
  animator->Play("Idle", 0);  // Idle: 1 s
  Step(kStep);
  EXPECT_EQ(FramesUntilRun(runs), 8);
}

// Layer 2 rests in a state without a clip when the wait is registered, so there is no current clip
// for a later one to follow. The wait is over before Pose starts.
TEST_F(AnimatorControllerExtensionsTest, OnNextClipFinishedWithoutAClipNowEndsAndNeverRuns) {
  int runs = 0;
  AnimatorControllerExtensions::OnNextClipFinished(animator, 2, [&] { ++runs; });
  Step(kStep);
  animator->Play("Pose", 2);  // a clip afterwards is not "the next clip" of anything
  // Pose lasts 0.25 s, or two frames, so twenty frames leave ample room for an unwanted run to
  // show.
  StepFrames(20, kStep);
  EXPECT_EQ(runs, 0);
}

// Each case removes the animator at a certain point of a wait and checks two things: the action
// did not run, and nothing holds it any more. The second check matters because a forgotten wait
// could keep the captures alive without ever raising the count.
TEST_F(AnimatorControllerExtensionsTest, ADestroyedAnimatorEndsEveryWaitWithoutTheAction) {
  enum class Wait { ForNextClip, NextClipScheduled, CurrentClipScheduled };
  struct Case {
    const char* name;
    Wait wait;
    bool destroyObject;  // else the animator component alone
  };
  const Case cases[] = {
      {"waiting for the next clip, component", Wait::ForNextClip, false},
      {"waiting for the next clip, object", Wait::ForNextClip, true},
      {"next clip scheduled, component", Wait::NextClipScheduled, false},
      {"next clip scheduled, object", Wait::NextClipScheduled, true},
      {"current clip scheduled, component", Wait::CurrentClipScheduled, false},
      {"current clip scheduled, object", Wait::CurrentClipScheduled, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    character = SceneObject::Create("Character");
    animator = character->AddComponent<Animator>(controller);
    int runs = 0;
    // The action's captures live as long as some wait still holds the action.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    // The lambda copies the shared pointer, so after the reset below it is the only owner. Moving
    // it into the call passes that ownership on; a copy left in this scope would keep the weak
    // pointer from expiring.
    auto action = [&runs, held] { ++runs; };
    held.reset();
    if (c.wait == Wait::CurrentClipScheduled) {
      AnimatorControllerExtensions::OnClipFinished(animator, 1, std::move(action));
    } else {
      AnimatorControllerExtensions::OnNextClipFinished(animator, 1, std::move(action));
      // The trigger is set before the step, so that step moves layer 1 to Wave and its 0.75 s are
      // still running when the animator goes. Without the trigger, the wait is still looking for a
      // change of clip.
      if (c.wait == Wait::NextClipScheduled) animator->SetTrigger("Wave");
    }
    Step(kStep);
    // The cast gives both branches of the conditional a common pointer type.
    Platform::Destroy(c.destroyObject ? static_cast<Platform::Object*>(character) : animator);
    Step(kStep);  // deleted at the end of this frame
    StepFrames(20, kStep);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(watch.expired()) << "a wait is still pending";
  }
}

// One call leaves the layer out and the other names it. Each has to warn once, which gives the
// count of 2.
TEST_F(AnimatorControllerExtensionsTest, ANullActionIsRefusedWithAWarning) {
  LogCapture capture;
  AnimatorControllerExtensions::OnClipFinished(animator, nullptr);
  AnimatorControllerExtensions::OnNextClipFinished(animator, 1, nullptr);
  StepFrames(20, kStep);  // nothing scheduled would call them
  EXPECT_EQ(capture.Count(LogLevel::Warning, "ignores a null action"), 2);
}

// Indexing by name works in two ways: through a const reference it yields the clip, and on a
// mutable list it yields something that can be assigned to and writes to the first matching pair.
// Unknown names read as null, and assigning to them adds no pair.
TEST_F(AnimatorControllerExtensionsTest, TheOverridesIndexerFindsTheFirstPairByExactName) {
  ClipPtr first = MakeClip("Idle"), second = MakeClip("Idle"), other = MakeClip("Other");
  ClipPtr custom = MakeClip("Custom"), mine = MakeClip("Mine");
  // The 4 is no element count: after three pairs are added the size is 3, and the first of them is
  // at index 0.
  Overrides overrides(4);
  overrides.push_back({first, custom});
  overrides.push_back({second, nullptr});
  overrides.push_back({other, nullptr});
  const Overrides& read = overrides;
  EXPECT_EQ(read["Idle"], custom);
  EXPECT_EQ(read["Other"], nullptr);
  EXPECT_EQ(read["idle"], nullptr) << "case counts";
  EXPECT_EQ(read["Nowhere"], nullptr);

  overrides["Idle"] = mine;  // the first pair only
  overrides["Nowhere"] = mine;  // nothing
  // Both sides are indexer results, so the assignment must copy the clip itself. That is why
  // "Other" still holds mine after "Idle" is set to null.
  overrides["Other"] = overrides["Idle"];  // the value, not the slot
  overrides["Idle"] = nullptr;
  EXPECT_EQ(overrides[0], (Overrides::ClipPair{first, nullptr}));
  EXPECT_EQ(overrides[1], (Overrides::ClipPair{second, nullptr}));
  EXPECT_EQ(overrides[2], (Overrides::ClipPair{other, mine}));
  EXPECT_EQ(overrides.size(), 3u);
  EXPECT_EQ(ClipPtr(overrides["Other"]), mine);
}

TEST_F(AnimatorControllerExtensionsTest, ReplaceAnimationByOverridesTheNamedClipAndTheAnimatorPlaysIt) {
  auto over = AnimatorControllerExtensions::GetOverrideController(controller);
  ASSERT_EQ(over->Base(), controller);
  EXPECT_EQ(over->OverrideCount(), 0u);
  ClipPtr wave = MakeClip("MyWave"), idle = MakeClip("MyIdle");
  AnimatorControllerExtensions::ReplaceAnimationBy(*over, "Wave", wave);
  AnimatorControllerExtensions::ReplaceAnimationBy(*over, "Idle", idle);

  // Unknown names (case counts) leave every override as it was.
  for (const char* name : {"Nowhere", "wave", ""}) {
    SCOPED_TRACE(name);
    AnimatorControllerExtensions::ReplaceAnimationBy(*over, name, MakeClip("Stray"));
    Overrides overrides(0);
    // The list receives a pair for each base clip, with null as the replacement where none is set.
    // The loop below can therefore check the untouched clips as well.
    over->GetOverrides(overrides);
    for (const auto& [base, replacement] : overrides)
      EXPECT_EQ(replacement, base->name == "Wave" ? wave : base->name == "Idle" ? idle : nullptr) << base->name;
  }

  animator->SetOverrideController(over);
  animator->Play("Wave", 1);
  // The state is still addressed by its own name, but the clip it reports is the replacement
  // object.
  EXPECT_EQ(AnimatorControllerExtensions::GetCurrentClipInfo(animator, 1)->clip, wave);
  EXPECT_EQ(ClipOf(0), "Intro");

  AnimatorControllerExtensions::ReplaceAnimationBy(*over, "Wave", nullptr);  // Wave plays itself again
  EXPECT_EQ(over->Resolve(wave), wave);
  // Null removes a replacement instead of storing one, so of the two set above only the one for
  // "Idle" still counts.
  EXPECT_EQ(over->OverrideCount(), 1u);
}

// Replacement goes by name, and the lookup stops at the first match. The second "Idle" is
// therefore never reached and resolves to itself.
TEST_F(AnimatorControllerExtensionsTest, ReplaceAllAnimationsByOneClipReplacesTheFirstOfEachName) {
  // Two base clips named "Idle": only data built in code can have that.
  ClipPtr first = MakeClip("Idle"), second = MakeClip("Idle"), run = MakeClip("Run"), custom = MakeClip("Custom");
  auto base = std::make_shared<AnimatorController>();
  base->layers.emplace_back();
  for (const ClipPtr& clip : {first, second, run}) {
    base->layers.back().states.emplace_back();
    // The state is appended before it is named, so the size already includes it and the names run
    // S1, S2, S3.
    base->layers.back().states.back().name = "S" + std::to_string(base->layers.back().states.size());
    base->layers.back().states.back().clip = clip;
  }
  auto over = AnimatorControllerExtensions::GetOverrideController(base);
  AnimatorControllerExtensions::ReplaceAllAnimationsBy(*over, custom);
  EXPECT_EQ(over->Resolve(first), custom);
  EXPECT_EQ(over->Resolve(second), second);
  EXPECT_EQ(over->Resolve(run), custom);

  LogCapture capture;
  // A null controller logs a warning but still gives an object that can be dereferenced. It has no
  // clips to replace, so the override count stays 0.
  auto none = AnimatorControllerExtensions::GetOverrideController(nullptr);
  AnimatorControllerExtensions::ReplaceAllAnimationsBy(*none, custom);
  EXPECT_EQ(none->OverrideCount(), 0u);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "GetOverrideController got no controller"));
}

TEST_F(AnimatorControllerExtensionsTest, ReplaceAllAnimationsByAListAppliesItInOrder) {
  auto over = AnimatorControllerExtensions::GetOverrideController(controller);
  ClipPtr early = MakeClip("Early"), late = MakeClip("Late"), pose = MakeClip("MyPose");
  // The entries are applied one after another: "Idle" first gets early and then late. Four entries
  // thus leave two overrides, for "Idle" and "Pose".
  AnimatorControllerExtensions::ReplaceAllAnimationsBy(
      *over, {{"Idle", early}, {"Nowhere", pose}, {"Pose", pose}, {"Idle", late}});

  Overrides overrides(0);
  over->GetOverrides(overrides);
  // The const view selects the indexer whose result compares directly with a clip pointer.
  EXPECT_EQ(std::as_const(overrides)["Idle"], late) << "the last entry for a name wins";
  EXPECT_EQ(std::as_const(overrides)["Pose"], pose);
  EXPECT_EQ(over->OverrideCount(), 2u) << "the unknown name is ignored";
}
