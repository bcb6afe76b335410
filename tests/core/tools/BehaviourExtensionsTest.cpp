/*
 * Checks helpers that run an action on a host component after a delay or once a condition holds,
 * and smaller ones that destroy objects, test for destruction and find a UI rect. The fixture
 * makes a new host for each test. A test hands it over with lambdas that count their calls, then
 * moves time on by hand with Step or StepFrames and reads the counters.
 */
#include "core/tools/BehaviourExtensions.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Selvik::Tools::Extensions;
using Platform::Component;
using Platform::Handle;
using Platform::SceneObject;

namespace {

class BehaviourExtensionsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = SceneObject::Create("Host")->AddComponent<Host>();
  }
  struct Host : Component {};
  Host* host = nullptr;
};

}  // namespace

TEST_F(BehaviourExtensionsTest, ZeroDelayRunsTheActionInsideTheCall) {
  int runs = 0;
  BehaviourExtensions::ExecuteWithDelay(host, 0, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  // A negative delay counts as zero. No frame is stepped in this test, so both actions must have
  // run before their calls returned.
  BehaviourExtensions::ExecuteWithDelay(host, -1, [&] { ++runs; });
  EXPECT_EQ(runs, 2);
}

TEST_F(BehaviourExtensionsTest, RealTimeDelayRunsWhileTheGameIsPaused) {
  Platform::Time::SetTimeScale(0);
  int real = 0;
  int scaled = 0;
  // The last argument selects real time. With the time scale at 0 only this action can come due;
  // the one below waits on scaled time.
  BehaviourExtensions::ExecuteWithDelay(host, 0.5f, [&] { ++real; }, true);
  BehaviourExtensions::ExecuteWithDelay(host, 0.5f, [&] { ++scaled; });

  Step(0.3);
  EXPECT_EQ(real, 0);
  // 0.3 + 0.3 = 0.6 s is the first step past the 0.5 s delay.
  Step(0.3);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(scaled, 0) << "scaled time stands still";

  Platform::Time::SetTimeScale(1);
  StepFrames(2, 0.3);
  EXPECT_EQ(scaled, 1);
}

TEST_F(BehaviourExtensionsTest, DeactivatingTheHostCancelsAPendingAction) {
  int runs = 0;
  BehaviourExtensions::ExecuteWithDelay(host, 0.1f, [&] { ++runs; });
  host->Owner()->SetActive(false);
  // Reactivation must not revive the action: the three frames below cover 0.3 s, well past the 0.1
  // s delay.
  host->Owner()->SetActive(true);
  StepFrames(3, 0.1);
  EXPECT_EQ(runs, 0);
}

TEST_F(BehaviourExtensionsTest, WaitRunsTheActionOnceTheConditionHolds) {
  int runs = 0;
  BehaviourExtensions::Wait(host, [] { return true; }, [&] { ++runs; });
  EXPECT_EQ(runs, 1) << "an already true condition runs at once";

  bool ready = false;
  int checks = 0;
  BehaviourExtensions::Wait(host, [&] { ++checks; return ready; }, [&] { ++runs; });
  StepFrames(2);
  EXPECT_EQ(runs, 1);
  ready = true;
  Step();
  EXPECT_EQ(runs, 2);
  // One check at the call, two in the frames while ready was false and one in the frame that found
  // it true.
  EXPECT_EQ(checks, 4) << "at the call, then once per frame";
  StepFrames(2);
  EXPECT_EQ(checks, 4) << "done";
}

TEST_F(BehaviourExtensionsTest, WaitOfADestroyedHostNeverRunsTheAction) {
  bool ready = false;
  int runs = 0;
  BehaviourExtensions::Wait(host, [&] { return ready; }, [&] { ++runs; });
  Platform::Destroy(host->Owner());
  Step();  // the host is deleted at the end of this frame
  // Set only after the host is gone, so the pending wait cannot succeed in the host's last frame.
  ready = true;
  StepFrames(3);
  EXPECT_EQ(runs, 0);
}

TEST_F(BehaviourExtensionsTest, MissingComponentOrConditionIsRefused) {
  Platform::LogCapture capture;
  int runs = 0;
  EXPECT_TRUE(BehaviourExtensions::ExecuteWithDelay(nullptr, 0, [&] { ++runs; }).IsEmpty());
  EXPECT_TRUE(BehaviourExtensions::Wait(host, nullptr, [&] { ++runs; }).IsEmpty());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error, "[BehaviourExtensions]"), 2);
}

TEST_F(BehaviourExtensionsTest, DestroyedComponentOrObjectCountsAsDestroyed) {
  Handle<Component> live = host;
  EXPECT_FALSE(BehaviourExtensions::IsDestroyed(live));

  // Here only the component is destroyed and its object lives on; ForceDestroy below takes the
  // whole object.
  Handle<Component> alone = SceneObject::Create("Other")->AddComponent<Host>();
  Platform::Destroy(alone.Get());
  Step();
  EXPECT_TRUE(BehaviourExtensions::IsDestroyed(alone));

  BehaviourExtensions::ForceDestroy(host, host->Owner());
  EXPECT_FALSE(BehaviourExtensions::IsDestroyed(live)) << "deferred to the end of the frame";
  Step();
  EXPECT_TRUE(BehaviourExtensions::IsDestroyed(live));
  EXPECT_TRUE(BehaviourExtensions::IsDestroyed(nullptr));
}

TEST_F(BehaviourExtensionsTest, UiRectOfAPlainNodeIsNull) {
  EXPECT_EQ(BehaviourExtensions::GetUIRect(host), nullptr);
  auto* rect = host->Owner()->AddComponent<Platform::RectTransform>();
  EXPECT_EQ(BehaviourExtensions::GetUIRect(host), rect);
}
