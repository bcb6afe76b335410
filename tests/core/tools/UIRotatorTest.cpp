/*
 * Checks that UIRotator turns its object by rotationSpeed degrees per second of scaled time,
 * starting from the rotation it already has.
 */
#include "core/tools/UIRotator.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::Quaternion;
using Platform::SceneObject;
using Selvik::Tools::Extensions::UIRotator;

using UIRotatorTest = EngineTest;

TEST_F(UIRotatorTest, SpinsAtItsSpeedInScaledTime) {
  auto* wheel = SceneObject::Create("Wheel");
  wheel->AddComponent<UIRotator>();
  StepFrames(30);  // half a second at 180 degrees a second
  EXPECT_TRUE(Quaternion::NearlyEqual(wheel->Transform().Rotation(), Quaternion::Euler(0, 0, 90)));

  auto* star = SceneObject::Create("Star");
  star->Transform().SetEulerAngles({0, 30, 0});
  star->AddComponent<UIRotator>()->rotationSpeed = {0, 40, 0};
  StepFrames(60);
  // One second at 40 degrees a second on top of the initial 30 gives 70.
  EXPECT_TRUE(Quaternion::NearlyEqual(star->Transform().Rotation(), Quaternion::Euler(0, 70, 0)));
  Platform::Time::SetTimeScale(0);
  // With the time scale at zero, sixty more frames must not turn it further.
  StepFrames(60);
  EXPECT_TRUE(Quaternion::NearlyEqual(star->Transform().Rotation(), Quaternion::Euler(0, 70, 0)));
}

}  // namespace
