/*
 * Checks a warning popup that is shown by a coroutine and closed by its behaviour. DisplayWarning
 * waits a second of real time and then sets the Show trigger on the registered popup's animator;
 * OnClose sets Close and destroys the popup after the animation. Both find the popup through a
 * static pointer, which the fixture sets and clears around each test.
 */
#include "core/tools/EnvironmentChecker.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::Animator;
using Platform::Handle;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SceneObject;
using Selvik::Tools::Extensions::EnvironmentChecker;
using Selvik::Tools::Extensions::EnvironmentCheckerBehaviour;

// Hidden -> Shown on "Show" -> Closing on "Close".
std::shared_ptr<Platform::AnimatorController> PopupController() {
  auto controller = std::make_shared<Platform::AnimatorController>();
  controller->parameters = {{"Show", Platform::AnimatorParameterType::Trigger},
                            {"Close", Platform::AnimatorParameterType::Trigger}};
  // One clip serves all three states, since the tests look only at state names.
  auto clip = std::make_shared<Platform::AnimationClip>();
  clip->name = "Still";
  Platform::AnimatorLayer layer;
  layer.name = "Base";
  layer.states = {{"Hidden", clip, {}, {}, 1, {{"Shown", {{Platform::AnimatorConditionMode::If, "Show"}}}}},
                  {"Shown", clip, {}, {}, 1, {{"Closing", {{Platform::AnimatorConditionMode::If, "Close"}}}}},
                  {"Closing", clip}};
  controller->layers = {layer};
  return controller;
}

class EnvironmentCheckerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    popup = SceneObject::Create("EnvironmentWarning");
    animator = popup->AddComponent<Animator>(PopupController());
    auto* behaviour = popup->AddComponent<EnvironmentCheckerBehaviour>();
    behaviour->animator = animator;
    EnvironmentChecker::environmentCheckerBehaviour = behaviour;
  }
  void TearDown() override {
    // Cleared before the base fixture tears down, so the static pointer does not carry this test's
    // popup into the next test.
    EnvironmentChecker::environmentCheckerBehaviour = nullptr;
    EngineTest::TearDown();
  }
  std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }

  SceneObject* popup = nullptr;
  Animator* animator = nullptr;
};

TEST_F(EnvironmentCheckerTest, TheWarningShowsAfterASecondOfRealTimeAndCloses) {
  // The coroutine runs on a separate holder, not on the popup it is going to show.
  SceneObject::Create("Holder")->AddComponent<EnvironmentCheckerBehaviour>()->StartRoutine(
      EnvironmentChecker::DisplayWarning());
  Platform::Time::SetTimeScale(0);  // the wait is in real time: a paused game still shows it
  Step(0.5);
  EXPECT_FALSE(animator->GetBool("Show"));
  // 0.5 + 0.6 = 1.1 s, the first step past the one-second wait.
  Step(0.6);
  EXPECT_TRUE(animator->GetBool("Show"));
  // While time stands still the trigger stays set and GetBool can see it. Once time runs, the next
  // frame takes the transition to Shown.
  Platform::Time::SetTimeScale(1);
  Step();
  EXPECT_EQ(State(), "Shown");

  // A handle, because the popup is destroyed below and the plain pointer could not tell.
  Handle<SceneObject> shown = popup;
  EnvironmentChecker::environmentCheckerBehaviour->OnClose();
  Step();
  EXPECT_EQ(State(), "Closing");
  Step(0.5);
  EXPECT_TRUE(shown);  // the closing animation plays for a second
  Step(0.6);
  EXPECT_FALSE(shown);
}

TEST_F(EnvironmentCheckerTest, WithoutAPopupOnlyAWarningIsLogged) {
  auto* holder = SceneObject::Create("Holder")->AddComponent<EnvironmentCheckerBehaviour>();
  EnvironmentChecker::environmentCheckerBehaviour->animator = nullptr;
  LogCapture capture;
  holder->StartRoutine(EnvironmentChecker::DisplayWarning());
  Step(1.5);
  holder->OnClose();
  // From here OnClose finds no registered popup at all, which gives a different warning from a
  // popup without animator.
  EnvironmentChecker::environmentCheckerBehaviour = nullptr;
  holder->OnClose();
  Step(2);
  // One comes from DisplayWarning after its wait, the other from the first OnClose.
  EXPECT_EQ(capture.Count(LogLevel::Warning, "[EnvironmentChecker] No animator on the popup"), 2);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "[EnvironmentChecker] No popup to close"), 1);
  // A close without an animator must not destroy the popup, even after the two seconds stepped
  // above.
  EXPECT_TRUE(Handle<SceneObject>(popup));
}

}  // namespace
