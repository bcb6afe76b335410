// Math: the small vector, rectangle and rotation types of scene transforms and UI, and the
// helpers of game code (SmoothDamp, MoveTowards, angles). Axes follow the scene's convention:
// x right, y up, z forward (left-handed); angles in degrees; Euler angles (x, y, z) apply z
// about forward first, then x about right, then y about up (Quaternion::Euler, EulerAngles).
//
//   Platform::Vector3 p{1, 0, 0};
//   Platform::Quaternion q = Platform::Quaternion::Euler(0, 90, 0);
//   Platform::Vector3 r = q * Platform::Vector3::Forward();   // (1, 0, 0)
#pragma once

#include <algorithm>
#include <cmath>

namespace Platform {

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
inline constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

struct Vector2 {
  float x = 0;
  float y = 0;

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vector2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// An axis-aligned rectangle: (x, y) is its lower-left corner (its minimum), width and height
// its size. A negative size is kept as given; the min and max read through it.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  constexpr bool operator==(const Rect&) const = default;

  constexpr Vector2 Position() const { return {x, y}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
  constexpr float XMin() const { return std::min(x, x + width); }
  constexpr float XMax() const { return std::max(x, x + width); }
  constexpr float YMin() const { return std::min(y, y + height); }
  constexpr float YMax() const { return std::max(y, y + height); }
  constexpr Vector2 Min() const { return {XMin(), YMin()}; }
  constexpr Vector2 Max() const { return {XMax(), YMax()}; }
  // Min edges included, max edges excluded, so neighbouring rectangles never share a point.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax();
  }
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vector3&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // Component-wise product.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Whether every component differs by at most eps.
  static bool NearlyEqual(Vector3 a, Vector3 b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
  }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Four floats, as shaders and designers' settings take them (also a colour's layout).
struct Vector4 {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;

  static constexpr Vector4 Zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 One() { return {1, 1, 1, 1}; }

  constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr bool operator==(const Vector4&) const = default;
};

// A unit quaternion (x, y, z imaginary, w real). Default-constructed it is the identity.
struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  constexpr bool operator==(const Quaternion&) const = default;

  // Composition: (a * b) rotates by b first, then by a.
  constexpr Quaternion operator*(Quaternion b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }

  constexpr Vector3 operator*(Vector3 v) const {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part.
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }

  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }

  Quaternion Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 1e-6f ? Quaternion{x / m, y / m, z / m, w / m} : Identity();
  }

  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }

  // Rotation of angle degrees around axis (any length but zero).
  static Quaternion AngleAxis(float angle, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float half = angle * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }

  // z degrees around z, then x degrees around x, then y degrees around y.
  static Quaternion Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) *
           AngleAxis(ez, Vector3::Forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

  // The Euler angles of this rotation, each in [0, 360).
  Vector3 EulerAngles() const {
    float m12 = 2 * (y * z - w * x);
    float ex, ey, ez;
    if (std::fabs(m12) < 0.99999f) {
      ex = std::asin(-m12);
      ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
      ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {
      // Looking straight up or down: z and y turn about the same axis; put it all in y.
      ex = m12 < 0 ? 1.57079632679f : -1.57079632679f;
      ey = std::atan2(-(2 * (x * z - w * y)), 1 - 2 * (y * y + z * z));
      ez = 0;
    }
    auto wrap = [](float rad) {
      float d = std::fmod(rad * kRadToDeg, 360.0f);
      if (d < 0) d += 360.0f;
      return d >= 360.0f ? 0.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
  }

  // The rotation that turns Forward() to forward and Up() as near as possible to up.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up()) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0) r = Vector3::Cross(Vector3::Forward(), f).Normalized();
    if (r.SqrMagnitude() == 0) r = Vector3::Right();
    Vector3 u = Vector3::Cross(f, r);
    // Matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
      float s = std::sqrt(trace + 1.0f) * 2;
      q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
      float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
      q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
      float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
      q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
      float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
      q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
  }

  // Spherical interpolation along the shorter arc; t is clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = Dot(a, b);
    if (d < 0) {
      b = {-b.x, -b.y, -b.z, -b.w};
      d = -d;
    }
    if (d > 0.9995f) {
      return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                        a.w + (b.w - a.w) * t}
          .Normalized();
    }
    float theta = std::acos(d);
    float sa = std::sin((1 - t) * theta) / std::sin(theta);
    float sb = std::sin(t * theta) / std::sin(theta);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
  }

  // Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
  }

  static bool NearlyEqual(Quaternion a, Quaternion b, float degrees = 0.1f) {
    return Angle(a, b) <= degrees;
  }
};

// ---- scalar and vector helpers of game code ----

namespace Mathf {

inline constexpr float kInfinity = 3.402823466e+38f;

constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// a + (b - a) · t with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) {
  return a == b ? 0 : Clamp01((v - a) / (b - a));
}
// Moves current towards target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// +1 for values >= 0 (zero counts as positive), -1 otherwise.
constexpr float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
// v wrapped into [0, length).
inline float Repeat(float v, float length) {
  float r = v - std::floor(v / length) * length;
  return r >= length ? 0 : r;
}
// The shortest signed difference from angle a to angle b, degrees in [-180, 180).
inline float DeltaAngle(float a, float b) {
  float d = Repeat(b - a, 360.0f);
  return d >= 180.0f ? d - 360.0f : d;
}

// Critically damped smoothing of current towards target: the spring that reaches the target
// fastest without oscillating. smoothTime (seconds, raised to 0.0001) is roughly the time to
// get there; velocity is the caller's state, kept between calls; maxSpeed caps the speed.
// It never overshoots: when a step would pass the target, the result is the target and the
// velocity 0. A deltaTime <= 0 changes nothing. The response follows the exponential decay
// e^(-2t/smoothTime), with the exponential approximated by a cubic for speed (Game
// Programming Gems 4, "Critically Damped Ease-In/Ease-Out Smoothing").
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed = kInfinity) {
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  const float change = std::clamp(current - target, -maxChange, maxChange);
  const float goal = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = goal + (change + temp) * decay;
  // Passing the original target (from either side) means the step overshot: stop on it.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

}  // namespace Mathf

// The vector form of Mathf::SmoothDamp: the same spring along the line to the target.
inline Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                          float deltaTime, float maxSpeed = Mathf::kInfinity) {
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  if (change.SqrMagnitude() > maxChange * maxChange) change = change.Normalized() * maxChange;
  const Vector3 goal = current - change;
  const Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vector3 output = goal + (change + temp) * decay;
  if (Vector3::Dot(target - current, output - target) > 0) {
    output = target;
    velocity = Vector3::Zero();
  }
  return output;
}

// Moves current towards target by at most maxDistance, never past it.
inline Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  Vector3 d = target - current;
  float m = d.Magnitude();
  if (m <= maxDistance || m == 0) return target;
  return current + d / m * maxDistance;
}

// The part of v in the plane of normal n (any length but zero).
inline Vector3 ProjectOnPlane(Vector3 v, Vector3 n) {
  float sq = n.SqrMagnitude();
  if (sq < 1e-12f) return v;
  return v - n * (Vector3::Dot(v, n) / sq);
}

// Angle in degrees between two directions, in [0, 180]; 0 when either is zero.
inline float Angle(Vector3 a, Vector3 b) {
  float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (d < 1e-15f) return 0;
  return std::acos(std::clamp(Vector3::Dot(a, b) / d, -1.0f, 1.0f)) * kRadToDeg;
}

// The rotation turning direction `from` onto direction `to` by the shortest arc.
inline Quaternion FromToRotation(Vector3 from, Vector3 to) {
  Vector3 f = from.Normalized(), t = to.Normalized();
  if (f.SqrMagnitude() == 0 || t.SqrMagnitude() == 0) return Quaternion::Identity();
  float d = Vector3::Dot(f, t);
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis square to `from`.
    Vector3 axis = Vector3::Cross(Vector3::Right(), f);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), f);
    return Quaternion::AngleAxis(180, axis);
  }
  Vector3 c = Vector3::Cross(f, t);
  return Quaternion{c.x, c.y, c.z, 1 + d}.Normalized();
}

// The turn of q about the vertical axis alone (for labels and characters that stay upright):
// the rotation that points forward where q's forward points, flattened onto the ground.
inline Quaternion YawOnly(Quaternion q) {
  Vector3 f = q * Vector3::Forward();
  f.y = 0;
  if (f.SqrMagnitude() < 1e-12f) return Quaternion::Identity();
  return Quaternion::LookRotation(f, Vector3::Up());
}

}  // namespace Platform
