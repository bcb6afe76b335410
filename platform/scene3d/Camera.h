// Camera: a perspective view of the scene, for the window's screen or for a render texture
// (a skin preview rig renders into its skin's texture). Projection maths live here so that
// game code can place UI over world points and cast rays from touches without a GPU.
//
//   Platform::Camera* cam = Platform::Camera::Main();        // tagged "MainCamera"
//   Platform::Vector3 p = cam->WorldToScreenPoint(ball);     // pixels, z = depth in metres
//   Platform::Ray ray = cam->ScreenPointToRay(Platform::Input::PointerPosition());
//
// The camera looks along its object's forward (+z), y up. Screen points are pixels with the
// origin at the lower-left corner; viewport points run from (0, 0) to (1, 1). The view matrix
// maps world space to a right-handed eye space looking down -z and the projection is the usual
// OpenGL one (clip z in [-w, w]), as the window's renderer takes them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/rendering/Color.h"

namespace Platform {

class RenderTexture;

// A 4x4 matrix, m[row][col], acting on column vectors (p' = M · p).
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 Identity() { return {}; }
  // Translation, rotation, scale: scale first, then rotation, then translation.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  // OpenGL perspective: vertical field of view in degrees, aspect = width / height.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  // Full transform with the divide by w.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform (ignores the last row).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  // The inverse; the identity for a singular matrix.
  Matrix4x4 Inverse() const;
};

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  Camera() = default;
  Camera(const Camera& other) = default;
  ~Camera() override;

  // The first enabled camera whose object is tagged "MainCamera"; nullptr when none.
  static Camera* Main();
  // Enabled cameras by depth (lower first), then by order of enabling.
  static std::vector<Camera*> AllCameras();
  // The size of the screen in pixels, set by the window (default 720 x 1280, a phone upright).
  static void SetScreenSize(int width, int height);
  static int ScreenWidth();
  static int ScreenHeight();

  float FieldOfView() const { return _fieldOfView; }  // vertical, degrees
  void SetFieldOfView(float degrees);
  float NearClipPlane() const { return _near; }
  float FarClipPlane() const { return _far; }
  void SetClipPlanes(float nearPlane, float farPlane);
  // Cameras of lower depth draw first.
  float Depth() const { return _depth; }
  void SetDepth(float depth) { _depth = depth; }
  // Layers (SceneObject::Layer bits) this camera draws.
  std::uint32_t CullingMask() const { return _cullingMask; }
  void SetCullingMask(std::uint32_t mask) { _cullingMask = mask; }
  bool Sees(int layer) const { return layer >= 0 && layer < 32 && (_cullingMask >> layer) & 1u; }
  CameraClearFlags ClearFlags() const { return _clearFlags; }
  void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
  Color BackgroundColor() const { return _background; }
  void SetBackgroundColor(Color color) { _background = color; }

  // Draws into the texture instead of the screen (nullptr: the screen).
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return _target; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { _target = std::move(texture); }
  // The size of the target (the texture's, or the screen's).
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 ProjectionMatrix() const;

  // x, y in pixels of the target; z the distance in front of the camera (negative: behind).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // The point at depth z (metres in front) under a screen position.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // The ray from the camera through a screen position.
  Ray ScreenPointToRay(Vector2 screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float _fieldOfView = 60;
  float _near = 0.3f;
  float _far = 1000;
  float _depth = 0;
  std::uint32_t _cullingMask = 0xFFFFFFFFu;
  CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
  Color _background{0.19f, 0.3f, 0.47f, 1};
  std::shared_ptr<RenderTexture> _target;
};

}  // namespace Platform
