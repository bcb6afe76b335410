/*
 * Provides the matrix maths and the projection between world and screen for cameras. Enabled
 * cameras are kept in one registry with the screen size: OnEnable appends, OnDisable and the
 * destructor remove, and Main and AllCameras read it. A world point goes through the view matrix
 * to eye space, through the projection to clip space, and then to viewport and pixel coordinates.
 * ScreenPointToRay goes the other way straight from the field of view and the pose, without
 * inverting a matrix. The registry has no lock.
 */
#include "platform/scene3d/Camera.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/rendering/RenderTexture.h"

namespace Platform {

// ---- Matrix4x4 ----

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  Matrix4x4 r;
  // Each column is where the matrix sends one scaled axis, which gives scale first and rotation
  // second. The bottom row keeps its identity values.
  Vector3 cols[3] = {q * Vector3{s.x, 0, 0}, q * Vector3{0, s.y, 0}, q * Vector3{0, 0, s.z}};
  for (int c = 0; c < 3; ++c) {
    r.m[0][c] = cols[c].x;
    r.m[1][c] = cols[c].y;
    r.m[2][c] = cols[c].z;
  }
  r.m[0][3] = p.x;
  r.m[1][3] = p.y;
  r.m[2][3] = p.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
  Matrix4x4 r;
  // A field of view of 90 degrees gives t = 1; a narrower one gives a larger t and so a larger
  // image.
  float t = 1.0f / std::tan(fov * kDegToRad * 0.5f);
  r.m[0][0] = t / aspect;
  r.m[1][1] = t;
  // Maps depth so that z = -n lands on -1 and z = -f on 1 after the divide. With n = 1 and f = 3
  // the terms are -2 and -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
  r.m[2][2] = -(f + n) / (f - n);
  r.m[2][3] = -2 * f * n / (f - n);
  // Puts -z, the distance in front of the eye, into w for the perspective divide.
  r.m[3][2] = -1;
  r.m[3][3] = 0;
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += m[i][k] * o.m[k][j];
      r.m[i][j] = v;
    }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  float in[4] = {v.x, v.y, v.z, v.w}, out[4];
  for (int i = 0; i < 4; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2] + m[i][3] * in[3];
  return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
  // A w of zero would divide by zero, so the undivided values are returned instead.
  float w = r.w != 0 ? r.w : 1;
  return {r.x / w, r.y / w, r.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
  return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  // With w = 0 the translation column has no effect, as a direction needs.
  Vector4 r = *this * Vector4{v.x, v.y, v.z, 0};
  return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Gauss-Jordan with partial pivoting on a copy.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m[i][j];
      // The right half starts as the identity and holds the inverse once the left half has been
      // reduced to the identity.
      a[i][j + 4] = i == j ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-12) return Identity();
    if (pivot != c)
      for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
    double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    // Clears the column above and below the pivot, so no back substitution is needed afterwards.
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(a[i][j + 4]);
  return r;
}

// ---- Camera ----

namespace {
// cameras is in the order of enabling, which Main and AllCameras rely on.
struct Registry {
  std::vector<Handle<Camera>> cameras;
  int screenWidth = 720;
  int screenHeight = 1280;
};
// Never destroyed: cameras still in the scene at exit are deleted by the engine's own static
// teardown, which may run after this registry's would have.
Registry& R() {
  static auto* registry = new Registry;
  return *registry;
}
}  // namespace

Camera::~Camera() {
  // Also sweeps out handles that have gone empty.
  std::erase_if(R().cameras, [this](const Handle<Camera>& h) { return !h || h.Get() == this; });
}

void Camera::OnEnable() { R().cameras.push_back(this); }
void Camera::OnDisable() {
  std::erase_if(R().cameras, [this](const Handle<Camera>& h) { return !h || h.Get() == this; });
}

Camera* Camera::Main() {
  for (const auto& h : R().cameras)
    if (h && h->Owner()->CompareTag(kMainCameraTag)) return h.Get();
  return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  for (const auto& h : R().cameras)
    if (h) out.push_back(h.Get());
  // The stable sort keeps cameras of equal depth in the order they were enabled.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
  return out;
}

void Camera::SetScreenSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Error(fmt::format("[Camera] Screen size {} x {} refused: both sides must be at least 1.", width, height));
    return;
  }
  R().screenWidth = width;
  R().screenHeight = height;
}
int Camera::ScreenWidth() { return R().screenWidth; }
int Camera::ScreenHeight() { return R().screenHeight; }

void Camera::SetFieldOfView(float degrees) {
  // Written as a negated range so that NaN is refused too; the old value stays.
  if (!(degrees > 0 && degrees < 180)) {
    Log::Error(fmt::format("[Camera] Field of view {} of '{}' refused: it must lie between 0 and 180 degrees.",
                           degrees, Name()));
    return;
  }
  _fieldOfView = degrees;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
  // Keeps far - near above zero, which Perspective divides by. NaN fails the test as well.
  if (!(nearPlane > 0 && farPlane > nearPlane)) {
    Log::Error(fmt::format("[Camera] Clip planes {} to {} of '{}' refused: 0 < near < far.", nearPlane,
                           farPlane, Name()));
    return;
  }
  _near = nearPlane;
  _far = farPlane;
}

int Camera::PixelWidth() const { return _target ? _target->Width() : R().screenWidth; }
int Camera::PixelHeight() const { return _target ? _target->Height() : R().screenHeight; }
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
  // The inverse of the camera's pose, then z flipped: eye space looks down -z.
  const Platform::Transform& t = Owner()->Transform();
  // Unit scale, so scaling the camera's object doesn't distort the view.
  Matrix4x4 pose = Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One());
  Matrix4x4 flip;
  flip.m[2][2] = -1;
  return flip * pose.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const { return Matrix4x4::Perspective(_fieldOfView, Aspect(), _near, _far); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 eye = WorldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = ProjectionMatrix() * Vector4{eye.x, eye.y, eye.z, 1};
  // clip.w equals -eye.z, which is zero for a point level with the camera; the small value avoids
  // dividing by zero. Behind the camera w is negative and x and y come out mirrored, so check that
  // the returned z is positive before using them.
  float w = clip.w != 0 ? clip.w : 1e-6f;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Ray ray = ScreenPointToRay({screen.x, screen.y});
  // The ray's direction has a forward part of dot(dir, forward); scale so depth is screen.z.
  Vector3 forward = Owner()->Transform().Forward();
  float along = Vector3::Dot(ray.direction, forward);
  // The ray has unit length, so reaching depth 10 along a ray whose forward part is 0.5 takes 20
  // metres. A ray with no forward part gives the camera's position.
  return ray.origin + ray.direction * (along != 0 ? screen.z / along : 0);
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  const Platform::Transform& t = Owner()->Transform();
  float tanHalf = std::tan(_fieldOfView * kDegToRad * 0.5f);
  // Turns a pixel into an offset on the plane one metre ahead. On a 720 x 1280 target with a 90
  // degree field of view, the right edge gives 1 * 1 * 0.5625.
  float x = (screen.x / PixelWidth() * 2 - 1) * tanHalf * Aspect();
  float y = (screen.y / PixelHeight() * 2 - 1) * tanHalf;
  Vector3 local{x, y, 1};
  return {t.Position(), (t.Rotation() * local).Normalized()};
}

}  // namespace Platform
