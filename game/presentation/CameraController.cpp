/*
 * Choosing a framing only swaps two target handles; the movement happens in LateUpdate, which
 * eases the pivot and then the camera towards wherever those targets stand that frame. The two
 * damping velocities carry over from frame to frame and are not reset by a new framing, so a
 * switch in mid-glide bends the movement instead of restarting it.
 */
#include "game/presentation/CameraController.h"

#include "core/services/ServicesManager.h"
#include "platform/CloneMap.h"
#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "platform/TypeRegistry.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(CameraController, CameraController::kFullName);

namespace {
Platform::SceneObject* MainCameraNode() {
  Platform::Camera* camera = Platform::Camera::Main();
  return camera ? camera->Owner() : nullptr;
}
}  // namespace

void CameraController::OnCreate() { _cameraNode = MainCameraNode(); }

void CameraController::SetAnchors(Framing framing, Platform::SceneObject* cameraPlace, Platform::SceneObject* pivotPlace) {
  _anchors[static_cast<int>(framing)] = {cameraPlace, pivotPlace};
}

// Copies the pair's handles, so a later SetAnchors for the same framing changes nothing on screen
// until that framing is chosen again.
void CameraController::Frame(Framing framing) {
  const AnchorPair& pair = _anchors[static_cast<int>(framing)];
  _target = pair[0];
  _lookAtTarget = pair[1];
}

void CameraController::LateUpdate() {
  auto* registry = Selvik::Services::ServicesManager::Instance();
  if (!registry || !registry->IsInitialized()) return;
  Platform::SceneObject* pivot = _lookAt.Get();
  Platform::SceneObject* lookAt = _lookAtTarget.Get();
  // Without a pivot or its goal the camera stays put as well; a missing camera alone still lets
  // the pivot glide.
  if (!pivot || !lookAt) return;
  // A camera made after the controller woke is taken once it exists.
  if (!_cameraNode) _cameraNode = MainCameraNode();
  Platform::SceneObject* camera = _cameraNode.Get();
  const float dt = static_cast<float>(Platform::Time::DeltaTime());

  // Faces the pivot where it was before this frame's move.
  if (camera) camera->Transform().LookAt(pivot->Transform().Position());
  auto& pivotTransform = pivot->Transform();
  pivotTransform.SetPosition(Platform::SmoothDamp(pivotTransform.Position(), lookAt->Transform().Position(),
                                                  _lookVelocity, _lookAtSmoothTime, dt));
  Platform::SceneObject* target = _target.Get();
  if (camera && target) {
    auto& cameraTransform = camera->Transform();
    cameraTransform.SetPosition(
        Platform::SmoothDamp(cameraTransform.Position(), target->Transform().Position(), _velocity, _smoothTime, dt));
  }
}

// Points a clone at its own copies of the nodes. _cameraNode is left out because it comes from the
// main camera lookup, not from a setter.
void CameraController::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_target);
  map.Remap(_lookAtTarget);
  map.Remap(_lookAt);
  for (AnchorPair& pair : _anchors)
    for (auto& node : pair) map.Remap(node);
}

}  // namespace Parvenza
