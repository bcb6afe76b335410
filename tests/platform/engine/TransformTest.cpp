/*
 * Checks the rotation and vector arithmetic first and then the world poses that scene objects
 * build from it. The later tests rely on the conventions fixed by the earlier ones: angles in
 * degrees, +z as forward, and positive turns that take forward to the right about y and downwards
 * about x. Results go through trigonometry in floats, so poses are compared with a tolerance.
 */
#include "platform/Transform.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {
class TransformTest : public EngineTest {};

::testing::AssertionResult Near(Vector3 a, Vector3 b) {
  // Returning an AssertionResult instead of a bool lets a failed check print both vectors.
  if (Vector3::NearlyEqual(a, b, 1e-4f)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}
}  // namespace

TEST(Quaternion, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0},  {30, 0, 0},   {0, 45, 0},   {0, 0, 60},
                           {10, 20, 30}, {80, 200, 350}, {300, 10, 170}};
  for (Vector3 euler : cases) {
    SCOPED_TRACE(::testing::Message() << euler.x << ", " << euler.y << ", " << euler.z);
    Quaternion q = Quaternion::Euler(euler);
    // Compares rotations and not angles, because different triples can describe the same turn; an
    // x of 300, for one, is the same as -60.
    EXPECT_TRUE(Quaternion::NearlyEqual(Quaternion::Euler(q.EulerAngles()), q));
  }
  EXPECT_TRUE(Near(Quaternion::Euler(10, 20, 30).EulerAngles(), {10, 20, 30}));
}

TEST(Quaternion, RotationsTurnTheAxesAsTheSceneDoes) {
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right()));
  EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down()));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up()));
  // z first, then x, then y.
  Quaternion composed = Quaternion::AngleAxis(20, Vector3::Up()) *
                        Quaternion::AngleAxis(10, Vector3::Right()) *
                        Quaternion::AngleAxis(30, Vector3::Forward());
  EXPECT_TRUE(Quaternion::NearlyEqual(Quaternion::Euler(10, 20, 30), composed));
}

TEST(Quaternion, LookRotationPointsForwardAtTheDirection) {
  // The last two directions are parallel to the up axis, where a cross product with up is zero and
  // gives no sideways axis to build from.
  const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}};
  for (Vector3 d : directions) {
    SCOPED_TRACE(::testing::Message() << d.x << ", " << d.y << ", " << d.z);
    EXPECT_TRUE(Near(Quaternion::LookRotation(d) * Vector3::Forward(), d.Normalized()));
  }
}

TEST(Quaternion, SlerpGoesHalfWayAtOneHalf) {
  Quaternion half = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_TRUE(Quaternion::NearlyEqual(half, Quaternion::Euler(0, 45, 0)));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90, 0.01);
}

TEST(Vector3, BasicAlgebra) {
  EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32);
  EXPECT_FLOAT_EQ((Vector3{3, 4, 0}).Magnitude(), 5);
  // The zero vector has no direction; dividing by its length would give NaN, so zero is expected
  // back.
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), (Vector3{1, 2, 3}));
  EXPECT_EQ((Vector2{1, 2} + Vector2{3, 4}) * 2, (Vector2{8, 12}));
}

TEST_F(TransformTest, WorldPoseComposesThroughEveryParent) {
  SceneObject* car = SceneObject::Create("Car");
  car->Transform().SetLocalPosition({10, 0, 0});
  car->Transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  car->Transform().SetLocalScale({2, 2, 2});
  SceneObject* wheel = SceneObject::Create("Wheel", car);
  wheel->Transform().SetLocalPosition({0, 0, 1});

  Transform& t = wheel->Transform();
  // The wheel's (0, 0, 1) is doubled to (0, 0, 2), turned to (2, 0, 0) and moved by the car's 10
  // to x = 12.
  EXPECT_TRUE(Near(t.Position(), {12, 0, 0}));
  EXPECT_TRUE(Near(t.Forward(), Vector3::Right()));
  EXPECT_TRUE(Near(t.LossyScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(car->Transform().InverseTransformPoint(t.Position()), {0, 0, 1}));

  t.SetPosition({10, 5, 0});
  // The way back: (10, 5, 0) lies (0, 5, 0) from the car, the turn about y leaves that alone, and
  // dividing by the scale of 2 gives 2.5.
  EXPECT_TRUE(Near(t.LocalPosition(), {0, 2.5f, 0}));
  t.SetRotation(Quaternion::Identity());
  EXPECT_TRUE(Quaternion::NearlyEqual(t.LocalRotation(), Quaternion::Euler(0, -90, 0)));
  t.Translate({1, 0, 0});
  // The step of 1 is measured in world units; scaled by the parent it would have been 2.
  EXPECT_TRUE(Near(t.Position(), {11, 5, 0}));
}

TEST_F(TransformTest, LookAtTurnsForwardTowardsTheTarget) {
  SceneObject* camera = SceneObject::Create("Camera");
  camera->Transform().SetPosition({0, 10, -10});
  camera->Transform().LookAt({0, 0, 0});
  EXPECT_TRUE(Near(camera->Transform().Forward(), Vector3{0, -1, 1}.Normalized()));
  // The target is 10 below and 10 ahead, so the camera pitches down by 45 degrees, and down is
  // positive about x.
  EXPECT_NEAR(camera->Transform().EulerAngles().x, 45, 0.01);
}
