/*
 * Tests the animator from controller data to channel values: blend trees, triggers, exit times,
 * clip events, override controllers and rejected data. Most tests build an Animator on a scene
 * object, set parameters, advance time with Step() or StepFrames(), and then read channels, state
 * info or events, because parameters take effect when a frame is evaluated. The small controller
 * in kController serves most of them; one loads a data file and one builds its controller in code.
 */
#include "platform/Animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

// A small controller: a blend tree on "Blend", a trigger chain Idle -> Win -> Dance, and a clip
// with events at 0.25 s and 0.75 s of a 1 s loop.
constexpr const char* kController = R"({
  "name": "Test",
  "parameters": [
    {"name": "Blend", "type": "float"},
    {"name": "Go", "type": "trigger"},
    {"name": "Fast", "type": "bool"},
    {"name": "Count", "type": "int", "default": 2}
  ],
  "clips": [
    {"name": "Back", "length": 1, "curves": {"Angle": [[0, -100]]}},
    {"name": "Rest", "length": 1, "curves": {"Angle": [[0, 0]]}},
    {"name": "Front", "length": 2, "curves": {"Angle": [[0, 100]]}},
    {"name": "Ticks", "length": 1, "loop": true, "curves": {"Angle": [[0, 0], [1, 10]]},
     "events": [{"time": 0.75, "function": "Late", "int": 2}, {"time": 0.25, "function": "Early", "int": 1}]},
    {"name": "Win", "length": 1, "curves": {"Angle": [[0, 50]], "Lid": [[0, 0], [1, 1]]}}
  ],
  "layers": [{
    "name": "Base", "default": "Swing",
    "states": [
      {"name": "Swing", "blend": {"parameter": "Blend", "children": [
        {"clip": "Front", "threshold": 1}, {"clip": "Back", "threshold": -1}, {"clip": "Rest", "threshold": 0}]},
       "transitions": [{"to": "Win", "conditions": [{"parameter": "Go"}]}]},
      {"name": "Win", "clip": "Win",
       "transitions": [{"to": "Ticks", "conditions": [{"parameter": "Go"}]},
                       {"to": "Ticks", "exitTime": 1, "conditions": [{"parameter": "Fast", "mode": "if"}]}]},
      {"name": "Ticks", "clip": "Ticks", "speed": 2}
    ]
  }]
})";

std::shared_ptr<AnimatorController> Controller() {
  std::string error;
  auto c = AnimatorController::FromJson(kController, &error);
  // A parse failure is reported with the loader's reason, but a null controller is still returned,
  // so the calling test goes on.
  EXPECT_TRUE(c) << error;
  return c;
}

// Receives events as a component on the animator's own scene object and notes the scaled game time
// at which each arrives, which lets a test check timing as well as order.
struct EventLog : Component, IAnimationEventReceiver {
  std::vector<std::string> names;
  std::vector<double> times;
  void OnAnimationEvent(const AnimationEvent& e) override {
    names.push_back(e.functionName);
    times.push_back(Time::Time());
  }
};

class AnimatorTest : public EngineTest {};

}  // namespace

TEST_F(AnimatorTest, ABlendTreeFollowsItsParameter) {
  auto* animator = SceneObject::Create("Racer")->AddComponent<Animator>(Controller());
  struct Case {
    float blend;
    float angle;
    float backWeight;
  };
  // Between two thresholds the weights are linear: -0.25 lies a quarter of the way from Rest at 0
  // to Back at -1, so Back weighs 0.25 and the angle is 0.25 * -100 = -25. Values beyond the ends,
  // such as 3 and -7, give the outermost clip full weight. The controller lists the children out
  // of threshold order, so the tree cannot rely on their order in the data.
  const Case cases[] = {{0, 0, 0}, {-1, -100, 1}, {-0.25f, -25, 0.25f}, {0.5f, 50, 0},
                        {3, 100, 0}, {-7, -100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend);
    animator->SetFloat("Blend", c.blend);
    Step();
    EXPECT_NEAR(animator->Channel("Angle"), c.angle, 1e-3f);
    // Stays 0 when the clip is absent from the list, so a clip with no weight may be listed or
    // left out.
    float back = 0;
    for (const AnimatorClipInfo& info : animator->GetCurrentAnimatorClipInfo(0))
      if (info.clip->name == "Back") back = info.weight;
    EXPECT_NEAR(back, c.backWeight, 1e-5f);
  }
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Swing"));
  // Blending limits the value it uses, but the stored parameter keeps what was set. Reading
  // through the hash must reach the same parameter as the name.
  EXPECT_EQ(animator->GetFloat(Animator::StringToHash("Blend")), -7);
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsSpent) {
  auto* animator = SceneObject::Create("Racer")->AddComponent<Animator>(Controller());
  Step();
  animator->SetTrigger("Go");
  Step();
  // A second frame gives a trigger that was not consumed the chance to move the state on from Win
  // to Ticks.
  Step();
  // Win also leaves on "Go": the one trigger took Swing -> Win only.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Win"));
  EXPECT_NEAR(animator->Channel("Angle"), 50, 1e-4f);
  // Win has a curve for this channel and the clips of Swing do not, so its presence confirms which
  // clip is playing.
  EXPECT_TRUE(animator->HasChannel("Lid"));

  animator->SetTrigger("Go");
  // Cleared before a frame has evaluated it, so the transition from Win to Ticks does not see it.
  animator->ResetTrigger("Go");
  Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Win")) << "a reset trigger moves nothing";

  animator->SetBool("Fast", true);  // the exit-time transition waits for the clip's end
  // The condition already holds, but exit time 1 means one full pass of the one-second clip. Half
  // a second is too early; the 0.6 s step below brings the total past 1.1 s and the transition
  // starts.
  Step(0.5);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Win"));
  Step(0.6);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Ticks"));
}

TEST_F(AnimatorTest, ClipEventsArriveAtTheirTimesUnderTheTimeScale) {
  SceneObject* racer = SceneObject::Create("Racer");
  // The animator finds this receiver because both sit on the same scene object.
  auto* log = racer->AddComponent<EventLog>();
  auto* animator = racer->AddComponent<Animator>(Controller());
  std::vector<int> heard;
  // A second route for the same events: the callback hears the integer parameter while the
  // component logs the function name, and both must agree in order.
  animator->OnClipEvent.Add([&](const AnimationEvent& e) { heard.push_back(e.intParameter); });
  animator->Play("Ticks");  // state speed 2: one loop of the 1 s clip per 0.5 s
  Time::SetTimeScale(0.5f);  // and half speed: one loop per 1 s of frames

  StepFrames(75, 0.04);  // 3 s of frames, 1.5 s scaled

  // Early at 0.125 s scaled, Late at 0.375 s, then every 0.5 s scaled (1 s of frames).
  ASSERT_EQ(log->names, (std::vector<std::string>{"Early", "Late", "Early", "Late", "Early", "Late"}));
  // An event at clip time 0.25 s comes after 0.25 / 2 = 0.125 s of scaled time. One loop lasts 0.5
  // s scaled, so the next Early is due at 0.625. The data lists Late before Early, so events must
  // be raised by time and not by position.
  const double expected[] = {0.125, 0.375, 0.625, 0.875, 1.125, 1.375};
  for (std::size_t i = 0; i < log->times.size(); ++i) {
    SCOPED_TRACE(i);
    // Raised in the first frame whose scaled time passes the event (frames of 0.02 s scaled).
    EXPECT_GT(log->times[i], expected[i]);
    EXPECT_LT(log->times[i], expected[i] + 0.02);
  }
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 1, 2, 1, 2}));
  // The whole part counts finished loops: 1.5 s of scaled time at speed 2 is 3 s of a 1 s clip,
  // hence 3.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f, 1e-3f);

  Time::SetTimeScale(0);
  StepFrames(20, 0.05);
  EXPECT_EQ(log->names.size(), 6u) << "no event while time stands still";
}

TEST_F(AnimatorTest, AnOverrideControllerPlaysItsClipsInPlaceOfTheBase) {
  auto base = Controller();
  auto custom = std::make_shared<AnimationClip>();
  custom->name = "MyBack";
  // A single key holds its value over the whole clip, so the channel reads -170 at any moment.
  custom->curves.push_back({"Angle", {{0, -170}}});
  auto over = std::make_shared<AnimatorOverrideController>(base);
  over->SetClip("Back", custom);
  auto* animator = SceneObject::Create("Racer")->AddComponent<Animator>();
  // The animator was created without a controller and receives one through the override, which
  // stands on the base.
  animator->SetOverrideController(over);
  // At -1 the tree gives Back full weight, so the channel shows the replacement clip with nothing
  // blended in.
  animator->SetFloat("Blend", -1);
  Step();

  EXPECT_NEAR(animator->Channel("Angle"), -170, 1e-4f);
  EXPECT_EQ(animator->GetCurrentAnimatorClipInfo(0).at(0).clip->name, "MyBack");
  // Reports the base and not the override, although the override supplies the clips that play.
  EXPECT_EQ(animator->Controller(), base);
  bool listsOverride = false;
  // The list must name what can really play: the replacement is in it and the clip it replaces is
  // not.
  for (const ClipPtr& clip : animator->AnimationClips()) {
    EXPECT_NE(clip->name, "Back");
    listsOverride |= clip == custom;
  }
  EXPECT_TRUE(listsOverride);
}

TEST_F(AnimatorTest, UnknownNamesWarnOnceAndChangeNothing) {
  LogCapture capture;
  auto* animator = SceneObject::Create("Racer")->AddComponent<Animator>(Controller());
  // Set twice under the same unknown name, with a single warning expected, so a caller that does
  // this every frame does not flood the log.
  animator->SetFloat("Nope", 1);
  animator->SetFloat("Nope", 2);
  animator->SetTrigger("Blend");  // a float, not a trigger
  animator->Play("Nowhere");
  // An unknown parameter reads as 0, even after attempts to set it.
  EXPECT_EQ(animator->GetFloat("Nope"), 0);
  EXPECT_EQ(animator->GetInteger(Animator::StringToHash("Count")), 2) << "defaults from the data";
  EXPECT_EQ(capture.Count(LogLevel::Warning, "no float parameter"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "no trigger parameter"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "no state 'Nowhere'"), 1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Swing"));

  // Stands alone without a scene object, so the reads below must cope with having neither an owner
  // nor layers.
  Animator empty;  // no controller: everything reads empty
  EXPECT_EQ(empty.Channel("Angle"), 0);
  EXPECT_EQ(empty.LayerCount(), 0);
  EXPECT_EQ(empty.GetCurrentAnimatorStateInfo(0).name, "");
}

// Needs no engine fixture, since parsing touches no scene or time.
TEST(AnimatorController, MalformedDataIsRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each reason is just a part of the expected message, so wording around it may change freely.
  // The cases cover a wrong root type, bad values, references to names that do not exist and
  // broken JSON syntax.
  const Case cases[] = {
      {"[1]", "must be a JSON object"},
      {"{\"clips\": [{\"name\": \"a\", \"length\": 0}]}", "length must be > 0"},
      {"{\"layers\": [{\"states\": [{\"name\": \"s\", \"clip\": \"missing\"}]}]}", "unknown clip \"missing\""},
      {"{\"parameters\": [{\"name\": \"p\", \"type\": \"vector\"}]}", "unknown parameter type"},
      {"{\"layers\": [{\"states\": [{\"name\": \"s\", \"transitions\": [{\"to\": \"t\"}]}]}]}", "unknown state \"t\""},
      {"{\"layers\": [{\"states\": [{\"name\": \"s\", \"transitions\": [{\"to\": \"s\", \"conditions\": "
       "[{\"parameter\": \"x\"}]}]}]}]}", "unknown parameter \"x\""},
      {"{\"clips\": [{\"name\": \"a\", \"events\": [{\"time\": 2}]}]}", "outside the clip"},
      {"{\"name\": ", "parse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    // Refusal is a null controller plus a filled error text; callers should test the pointer
    // before using it.
    EXPECT_EQ(AnimatorController::FromJson(c.json, &error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(AnimatorTest, TheShippedCharacterControllerSwingsWinsAndLoses) {
  auto controller = AnimatorController::Load("Animation/Character");
  ASSERT_TRUE(controller);
  auto* animator = SceneObject::Create("Racer")->AddComponent<Animator>(controller);
  animator->Play("Blend Tree");
  animator->SetFloat("Blend", -1);
  Step();
  EXPECT_NEAR(animator->Channel("ClubAngle"), -150, 1e-3f);
  animator->SetTrigger("WinRace");
  // Gives the transition time to finish, so Victory is the current state and no longer the next
  // one.
  StepFrames(30);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Victory"));
  EXPECT_FALSE(animator->IsInTransition(0));
  animator->SetTrigger("Loose");
  Step();
  // One frame after the trigger the blend is still running: Defeat is reported as the next state,
  // not yet as the current one.
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Defeat"));
  EXPECT_EQ(controller->AnimationClips().size(), 6u);
}

TEST_F(AnimatorTest, OverridesBelongToBaseClipObjectsNotToNames) {
  // Built in code: data files refuse two clips of one name, code may not.
  auto clip = [](const char* name, float angle) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->curves.push_back({"Angle", {{0, angle}}});
    return ClipPtr(c);
  };
  // Three clips share the name "Idle" but are different objects, so a lookup by name would mix
  // them up where a comparison by pointer does not.
  ClipPtr first = clip("Idle", 1), second = clip("Idle", 2), other = clip("Other", 3);
  ClipPtr custom = clip("Custom", 9), stranger = clip("Idle", 4);
  auto base = std::make_shared<AnimatorController>();
  AnimatorLayer layer;
  for (auto [name, c] : {std::pair{"A", first}, std::pair{"B", second}, std::pair{"C", other}}) {
    layer.states.emplace_back();
    layer.states.back().name = name;
    layer.states.back().clip = c;
  }
  // The layer is copied into the controller, so its states must be filled in before this line.
  base->layers.push_back(layer);
  AnimatorOverrideController over(base);

  std::vector<AnimatorOverrideController::ClipPair> pairs{{nullptr, custom}};  // emptied first
  over.GetOverrides(pairs);
  // One pair per base clip, in the order of the states; the second half is null where nothing is
  // overridden.
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0], (AnimatorOverrideController::ClipPair{first, nullptr}));
  EXPECT_EQ(pairs[1].first, second);
  EXPECT_EQ(pairs[2].first, other);

  // Only the second "Idle" and a clip the base does not have (ignored); a later pair wins.
  over.ApplyOverrides({{second, other}, {stranger, custom}, {second, custom}});
  // A clip without an override resolves to itself, and so does one the base does not know.
  EXPECT_EQ(over.Resolve(first), first);
  EXPECT_EQ(over.Resolve(second), custom);
  EXPECT_EQ(over.Resolve(stranger), stranger);
  EXPECT_EQ(over.OverrideCount(), 1u);
  over.GetOverrides(pairs);
  EXPECT_EQ(pairs[1].second, custom);

  auto* animator = SceneObject::Create("Racer")->AddComponent<Animator>();
  // Copies the override as it stands here, so the mapping from second to custom must already be
  // set. State B then plays custom, whose angle is 9, where the base clip would give 2.
  animator->SetOverrideController(std::make_shared<AnimatorOverrideController>(over));
  animator->Play("B");
  Step();
  EXPECT_NEAR(animator->Channel("Angle"), 9, 1e-4f);

  // Clearing removes the entry and does not store a null, which is why the count falls to 0.
  over.ApplyOverrides({{second, nullptr}});  // a null override plays the base clip again
  EXPECT_EQ(over.Resolve(second), second);
  EXPECT_EQ(over.OverrideCount(), 0u);

  LogCapture capture;
  over.SetClip("Idle", custom);  // by name: every base clip of that name
  EXPECT_EQ(over.Resolve(first), custom);
  EXPECT_EQ(over.Resolve(second), custom);
  over.SetClip("Nowhere", custom);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no clip 'Nowhere'"));
  // Both base clips named "Idle" are overridden, and the unknown name adds nothing beyond its
  // warning.
  EXPECT_EQ(over.OverrideCount(), 2u);
}
