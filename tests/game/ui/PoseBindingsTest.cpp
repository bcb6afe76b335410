/*
 * Drives a PoseBindings component from a real animator and checks what lands on the bound scene
 * objects. The controller has a single state with constant curves, so the value of a channel does
 * not depend on how many frames have run. A test adds the bindings to the holder, binds channels
 * to a fresh target, steps frames and reads the target's opacity, clicks, scale, rotation or
 * position. The later tests cover channels that the controller lacks, an animator destroyed while
 * in use, and a cloned panel that has to follow its own animator.
 */
#include "game/ui/PoseBindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

namespace {

using Parvenza::Ui::PoseBindings;
using Platform::SceneObject;
using Property = PoseBindings::Property;

// One state holding constant channels; "Huge" overflows a float.
constexpr const char* kController = R"({
  "name": "Pose",
  "clips": [{"name": "Hold", "length": 1, "loop": true, "curves": {
    "Low": [[0, 0.3]], "High": [[0, 0.7]], "Two": [[0, 2]], "Turn": [[0, 90]], "Move": [[0, 10]],
    "Huge": [[0, 1e39]]}}],
  "layers": [{"name": "Base", "default": "Hold", "states": [{"name": "Hold", "clip": "Hold"}]}]
})";

// Gives each test a holder with its own running animator. The controller is kept as a member
// because further animators in the tests are built from it too.
class PoseBindingsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    controller = Platform::AnimatorController::FromJson(kController, &error);
    // A controller that fails to parse stops the set-up here with the parser's message, before an
    // animator is built on it.
    ASSERT_TRUE(controller) << error;
    holder = SceneObject::Create("Holder");
    animator = holder->AddComponent<Platform::Animator>(controller);
  }

  // A rectangle at (5, 7), unscaled, whose group starts shown but takes no clicks.
  static SceneObject* Target(SceneObject* parent) {
    SceneObject* target = SceneObject::Create("Target", parent);
    target->AddComponent<Platform::RectTransform>()->SetAnchoredPosition({5, 7});
    auto* group = target->AddComponent<Platform::PanelGroup>();
    // Clicks start switched off so that the two opacity properties can be told apart: Alpha at 0.7
    // has to switch them on, while Fade at 0.7 has to leave them off.
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    return target;
  }
  static Platform::PanelGroup* Group(SceneObject* target) { return target->GetComponent<Platform::PanelGroup>(); }
  static Platform::Vector3 Scale(SceneObject* target) { return target->Transform().LocalScale(); }
  static Platform::Vector2 At(SceneObject* target) {
    return target->GetComponent<Platform::RectTransform>()->AnchoredPosition();
  }

  std::shared_ptr<Platform::AnimatorController> controller;
  SceneObject* holder = nullptr;
  Platform::Animator* animator = nullptr;
};

TEST_F(PoseBindingsTest, EachPropertyFollowsItsChannel) {
  struct Case {
    const char* name;
    const char* channel;
    Property property;
    std::function<void(SceneObject*)> check;
  };
  // Expected values start from the target's own pose: a Move of 10 gives x = 5 + 10 = 15 or y = 7
  // + 10 = 17, with the other axis untouched. The flat scale writes x and y and leaves z at 1. The
  // Huge value, 1e39, is above the largest float, about 3.4e38, so the scale keeps its starting 1.
  const Case cases[] = {
      {"alpha below half takes no clicks", "Low", Property::Alpha,
       [](SceneObject* t) {
         EXPECT_FLOAT_EQ(Group(t)->Alpha(), 0.3f);
         EXPECT_FALSE(Group(t)->Interactable());
         EXPECT_FALSE(Group(t)->BlocksRaycasts());
       }},
      {"alpha from half takes clicks", "High", Property::Alpha,
       [](SceneObject* t) {
         EXPECT_FLOAT_EQ(Group(t)->Alpha(), 0.7f);
         EXPECT_TRUE(Group(t)->Interactable());
         EXPECT_TRUE(Group(t)->BlocksRaycasts());
       }},
      {"fade leaves the clicks alone", "High", Property::Fade,
       [](SceneObject* t) {
         EXPECT_FLOAT_EQ(Group(t)->Alpha(), 0.7f);
         EXPECT_FALSE(Group(t)->Interactable());
         EXPECT_FALSE(Group(t)->BlocksRaycasts());
       }},
      {"flat scale", "Two", Property::Scale,
       [](SceneObject* t) {
         EXPECT_FLOAT_EQ(Scale(t).x, 2);
         EXPECT_FLOAT_EQ(Scale(t).y, 2);
         EXPECT_FLOAT_EQ(Scale(t).z, 1);
       }},
      {"scale on three axes", "Two", Property::Scale3D, [](SceneObject* t) { EXPECT_FLOAT_EQ(Scale(t).z, 2); }},
      {"yaw", "Turn", Property::Yaw,
       [](SceneObject* t) {
         EXPECT_LT(Platform::Quaternion::Angle(t->Transform().LocalRotation(), Platform::Quaternion::Euler(0, 90, 0)),
                   0.01f);
       }},
      {"offset x", "Move", Property::OffsetX,
       [](SceneObject* t) {
         EXPECT_FLOAT_EQ(At(t).x, 15);
         EXPECT_FLOAT_EQ(At(t).y, 7);
       }},
      {"offset y", "Move", Property::OffsetY,
       [](SceneObject* t) {
         EXPECT_FLOAT_EQ(At(t).x, 5);
         EXPECT_FLOAT_EQ(At(t).y, 17);
       }},
      {"a value past a float is dropped", "Huge", Property::Scale,
       [](SceneObject* t) { EXPECT_FLOAT_EQ(Scale(t).x, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* target = Target(holder);
    // The bindings get the holder's animator explicitly; a later test leaves the argument out and
    // gets the same one.
    auto* bindings = holder->AddComponent<PoseBindings>(animator);
    bindings->Bind(c.channel, target, c.property);
    // Offsets add to where the target was first moved from, not to the last frame's position.
    StepFrames(3);
    c.check(target);
    // Target and bindings are both removed before the next row, since the holder is shared by all
    // rows. The step is needed because a destroy takes effect at the end of the frame.
    Platform::Destroy(target);
    Platform::Destroy(bindings);
    Step();
  }
}

TEST_F(PoseBindingsTest, AChannelTheControllerLacksKeepsOrReadsZero) {
  for (const auto lacking : {PoseBindings::Lacking::Keep, PoseBindings::Lacking::ReadsZero}) {
    const bool zero = lacking == PoseBindings::Lacking::ReadsZero;
    SCOPED_TRACE(zero ? "reads zero" : "keeps");
    SceneObject* target = Target(holder);
    // An opacity of 0.6 is neither the channel default of zero nor fully shown, so the check below
    // can tell a kept value from a written one.
    Group(target)->SetAlpha(0.6f);
    auto* bindings = holder->AddComponent<PoseBindings>();  // the holder's own animator
    bindings->SetLacking(lacking);
    bindings->Bind("Missing", target, Property::Fade);
    bindings->Bind("Missing", target, Property::Scale);
    bindings->Bind("Two", target, Property::Scale3D);  // present either way: applied first
    bindings->Bind("Missing", target, Property::OffsetX);
    Step();
    // Opacity is what separates the two modes here: it stays at 0.6 or drops to 0. The scale ends
    // at 2 in both, although a lacking Scale binding shares the target, and the offset gives 5 + 0
    // = 5 or is left at 5.
    EXPECT_FLOAT_EQ(Group(target)->Alpha(), zero ? 0.0f : 0.6f);
    EXPECT_FLOAT_EQ(Scale(target).z, 2);
    EXPECT_FLOAT_EQ(Scale(target).x, 2);
    EXPECT_FLOAT_EQ(At(target).x, 5);
    Platform::Destroy(target);
    Platform::Destroy(bindings);
    Step();
  }
}

TEST_F(PoseBindingsTest, AGivenAnimatorThatIsGoneShowsNothing) {
  SceneObject* other = SceneObject::Create("Other");
  auto* otherAnimator = other->AddComponent<Platform::Animator>(controller);
  SceneObject* target = Target(holder);
  auto* bindings = holder->AddComponent<PoseBindings>(otherAnimator);
  bindings->Bind("Two", target, Property::Scale);
  EXPECT_EQ(bindings->GetAnimator(), otherAnimator);
  Platform::Destroy(otherAnimator);
  Step();  // the destroy lands at the end of the frame
  // The bindings may still have written 2 during the frame in which the animator was destroyed, so
  // the scale is put back to 1 by hand. If the holder's animator, which runs the same controller,
  // took over, the next frame would bring the 2 back.
  target->Transform().SetLocalScale({1, 1, 1});
  Step();
  // The holder's own animator does not stand in for the one it was given.
  EXPECT_EQ(bindings->GetAnimator(), nullptr);
  EXPECT_FLOAT_EQ(Scale(target).x, 1);
}

TEST_F(PoseBindingsTest, AClonedPanelShowsItsOwnAnimator) {
  SceneObject* panel = SceneObject::CreateTemplate("Panel");
  panel->AddComponent<Platform::RectTransform>()->SetAnchoredPosition({5, 7});
  // The test adds neither a group nor bindings itself, and expects to find both on the clone once
  // the panel has been through this call.
  Parvenza::Ui::AnimatePanel(panel, panel->AddComponent<Platform::Animator>(controller));
  // No "Alpha" channel: the panel keeps its opacity; none of "Offset": its place.
  SceneObject* clone = Platform::Instantiate(*panel, nullptr);
  // Set on the clone after it is made, so a missing channel read as zero would show as 0 instead
  // of 0.4.
  clone->GetComponent<Platform::PanelGroup>()->SetAlpha(0.4f);
  Step();
  EXPECT_FLOAT_EQ(clone->GetComponent<Platform::PanelGroup>()->Alpha(), 0.4f);
  EXPECT_FLOAT_EQ(At(clone).x, 5);
  auto* bindings = clone->GetComponent<PoseBindings>();
  ASSERT_NE(bindings, nullptr);
  // The clone must point at its own copy of the animator; a reference carried over from the
  // template would make it follow the wrong object.
  EXPECT_EQ(bindings->GetAnimator(), clone->GetComponent<Platform::Animator>());
}

}  // namespace
