// CameraController: glides the main camera between four framings of the race loop: the home
// screen, the opponents' arrivals, the race start and the race end. Each framing is an anchor
// pair of nodes: where the camera goes and where the pivot it looks at goes.
//
//   camera->SetAnchors(CameraController::Framing::StartGame, cameraNode, pivotNode);
//   camera->StartCooldown();   // glide to the race-start framing
//
// Every frame (late update), once the service registry is initialised and while both the pivot
// and LookAt are set: the camera turns to face the pivot, the pivot moves towards LookAt and the
// camera towards Target, each by critically damped smoothing over scaled time. The camera thus
// looks at where the pivot was before this frame's move. Anchors placed under a racer make the
// camera follow that racer. Main thread only.
#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace Parvenza {

class CameraController : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.CameraController";

  enum class Framing { Homescreen = 0, FakeLoad = 1, StartGame = 2, EndGame = 3 };
  // Element 0: the camera's place; element 1: the pivot's.
  using AnchorPair = std::array<Platform::Handle<Platform::SceneObject>, 2>;

  CameraController() = default;
  CameraController(const CameraController&) = default;

  Platform::SceneObject* Target() const { return _target.Get(); }
  void SetTarget(Platform::SceneObject* node) { _target = node; }
  Platform::SceneObject* LookAt() const { return _lookAtTarget.Get(); }
  void SetLookAt(Platform::SceneObject* node) { _lookAtTarget = node; }

  // Editor values: seconds to reach the target (roughly), for the camera and the pivot.
  float SmoothTime() const { return _smoothTime; }
  void SetSmoothTime(float seconds) { _smoothTime = seconds; }
  float LookAtSmoothTime() const { return _lookAtSmoothTime; }
  void SetLookAtSmoothTime(float seconds) { _lookAtSmoothTime = seconds; }
  // The pivot the camera looks at.
  Platform::SceneObject* Pivot() const { return _lookAt.Get(); }
  void SetPivot(Platform::SceneObject* pivot) { _lookAt = pivot; }
  void SetAnchors(Framing framing, Platform::SceneObject* cameraPlace, Platform::SceneObject* pivotPlace);
  const AnchorPair& Anchors(Framing framing) const { return _anchors[static_cast<int>(framing)]; }
  // The camera moved: the main camera's node found when the controller woke (or later, when
  // there was none then).
  Platform::SceneObject* CameraNode() const { return _cameraNode.Get(); }

  void InitGame() { Frame(Framing::Homescreen); }
  void FakeLoad() { Frame(Framing::FakeLoad); }
  void StartCooldown() { Frame(Framing::StartGame); }
  void EndFight() { Frame(Framing::EndGame); }

  void LateUpdate() override;
  void RemapReferences(const Platform::CloneMap& map) override;

 protected:
  void OnCreate() override;

 private:
  void Frame(Framing framing);

  Platform::Handle<Platform::SceneObject> _target;
  Platform::Handle<Platform::SceneObject> _lookAtTarget;
  float _smoothTime = 0.35f;
  float _lookAtSmoothTime = 0.25f;
  Platform::Handle<Platform::SceneObject> _lookAt;
  std::array<AnchorPair, 4> _anchors;
  Platform::Vector3 _velocity;
  Platform::Vector3 _lookVelocity;
  Platform::Handle<Platform::SceneObject> _cameraNode;
};

}  // namespace Parvenza
