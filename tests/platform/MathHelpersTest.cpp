/*
 * Checks the smoothing, scalar and rotation helpers with fixed inputs. The SmoothDamp tests step a
 * position frame by frame and carry the velocity variable from one call to the next, so each
 * result depends on the steps before it. The rotation tests turn known axes and compare the
 * results within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Math.h"

using namespace Platform;

TEST(SmoothDamp, ReachesTheTargetWithoutOvershootFromEitherSide) {
  struct Case {
    float from, to, smoothTime, dt;
  };
  const Case cases[] = {{0, -1, 0.1f, 1 / 60.f}, {-1, 0.7f, 0.05f, 1 / 60.f},
                        {5, 5.5f, 0.3f, 1 / 30.f}, {0, 1, 0.0f, 1 / 60.f},
                        {0, 1, 0.2f, 0.5f}};  // a step much longer than the smooth time
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " in " << c.smoothTime);
    float v = 0, x = c.from;
    // The sign folds both directions into one check: going from 0 to -1, an x of -1.1 gives (-1.1
    // + 1) * -1 = 0.1, which is above 0 and fails.
    float sign = c.to > c.from ? 1 : -1;
    for (int i = 0; i < 600; ++i) {
      x = Mathf::SmoothDamp(x, c.to, v, c.smoothTime, c.dt);
      ASSERT_LE((x - c.to) * sign, 0) << "overshot at step " << i;
    }
    EXPECT_NEAR(x, c.to, 1e-4f);
  }
}

TEST(SmoothDamp, TakesAboutTheSmoothTimeAndMovesMonotonically) {
  float v = 0, x = 0, previous = 0;
  int frames = 0;
  for (; frames < 600 && x < 0.95f; ++frames) {
    x = Mathf::SmoothDamp(x, 1, v, 0.25f, 1 / 60.f);
    ASSERT_GE(x, previous);
    previous = x;
  }
  // Critically damped with omega = 2 / 0.25: 95% after about 4.74 / omega = 0.59 s.
  EXPECT_NEAR(frames / 60.0, 0.59, 0.05);
  float stay = Mathf::SmoothDamp(x, 1, v, 0.25f, 0);
  EXPECT_EQ(stay, x) << "no time, no move";
}

TEST(SmoothDamp, MaxSpeedCapsTheMove) {
  float v = 0, x = 0;
  // Sixty steps of 1/60 s make one second, so a cap of 2 units per second allows a move of at most
  // 2 towards the far target.
  for (int i = 0; i < 60; ++i) x = Mathf::SmoothDamp(x, 100, v, 0.1f, 1 / 60.f, 2.0f);
  EXPECT_LE(x, 2.0f + 1e-3f) << "2 units per second for one second";
  EXPECT_GT(x, 1.5f);
}

TEST(SmoothDamp, VectorFormReachesTheTargetAlongTheLineWithoutOvershoot) {
  Vector3 v, x{0, 0, 0}, target{3, -4, 12};
  for (int i = 0; i < 300; ++i) {
    x = SmoothDamp(x, target, v, 0.2f, 1 / 60.f);
    // The path starts at the origin, so this dot product turns negative once x passes the target.
    ASSERT_GE(Vector3::Dot(target - x, target), -1e-4f) << "overshot at step " << i;
    ASSERT_NEAR(Vector3::Cross(x, target).Magnitude(), 0, 1e-3f) << "stays on the line";
  }
  EXPECT_TRUE(Vector3::NearlyEqual(x, target, 1e-3f));
}

TEST(MathHelpers, ScalarHelpers) {
  EXPECT_EQ(Mathf::Sign(0), 1);
  EXPECT_EQ(Mathf::Sign(-0.1f), -1);
  // An empty range gives 0 instead of a division by zero.
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  // The factor is clamped to 1, so 2 gives the end value 10, not 20.
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.9f, 1, 0.3f), 1);
  // The angle takes the short way across 360: from 350 up to 10 is +20, and back is -20.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-30, 360), 330);
}

TEST(MathHelpers, RotationsFollowTheDocumentedEulerConvention) {
  // Euler(x, y, z): z about forward first, then x about right, then y about up.
  struct Case {
    Vector3 euler, in, out;
  };
  const Case cases[] = {
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
      {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
      {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
      {{90, 90, 0}, Vector3::Up(), Vector3::Right()},  // x first: up -> forward, then y: -> right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    EXPECT_TRUE(Vector3::NearlyEqual(Quaternion::Euler(c.euler) * c.in, c.out));
    // At x = 90 the y and z turns share an axis, so many angle triples describe one rotation; the
    // cases expect the one with z = 0.
    EXPECT_TRUE(Vector3::NearlyEqual(Quaternion::Euler(c.euler).EulerAngles(), c.euler, 1e-3f));
  }
}

TEST(MathHelpers, FromToLookAndYaw) {
  // Right to Left is the hard pair: opposite vectors have a zero cross product, which gives no
  // turning axis.
  const Vector3 pairs[][2] = {{Vector3::Forward(), Vector3::Up()},
                              {Vector3::Right(), Vector3::Left()},
                              {{1, 2, 3}, {-3, 0.5f, 2}}};
  for (auto& p : pairs) {
    Quaternion q = FromToRotation(p[0], p[1]);
    EXPECT_TRUE(Vector3::NearlyEqual(q * p[0].Normalized(), p[1].Normalized()));
  }
  Quaternion tilted = Quaternion::Euler(30, 45, 10);
  Quaternion yaw = YawOnly(tilted);
  EXPECT_NEAR(yaw.EulerAngles().y, 45, 0.5f);
  EXPECT_TRUE(Vector3::NearlyEqual(yaw * Vector3::Up(), Vector3::Up()));
  EXPECT_FLOAT_EQ(Angle(Vector3::Up(), Vector3::Right()), 90);
  EXPECT_TRUE(Vector3::NearlyEqual(ProjectOnPlane({1, 2, 3}, Vector3::Up()), {1, 0, 3}));
}
