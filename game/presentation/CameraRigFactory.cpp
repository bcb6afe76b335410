/*
 * Builds the whole rig in one call, then places the camera and pivot directly on the home-screen
 * anchors before choosing that framing. The first glide therefore has no distance to cover unless
 * the anchors' parent moves in the meantime.
 */
#include "game/presentation/CameraRigFactory.h"

#include "platform/Engine.h"
#include "platform/Rendering.h"

namespace Parvenza {

using Platform::SceneObject;

CameraController* CameraRigFactory::Build(SceneObject* anchorParent, const CameraRigSettings& settings) {
  // The camera first: the controller finds the main camera when it wakes.
  SceneObject* cameraObject = SceneObject::Create("Main Camera");
  cameraObject->SetTag(Platform::Camera::kMainCameraTag);
  cameraObject->AddComponent<Platform::Camera>()->SetFieldOfView(settings.fieldOfView);
  SceneObject* pivot = SceneObject::Create("CameraPivot");

  SceneObject* anchors = SceneObject::Create("CameraAnchors", anchorParent);
  auto* controller = SceneObject::Create("CameraController")->AddComponent<CameraController>();
  controller->SetSmoothTime(settings.smoothTime);
  controller->SetLookAtSmoothTime(settings.lookAtSmoothTime);
  controller->SetPivot(pivot);
  // One index serves the names, the settings' framings and the Framing enum, so all three must
  // keep the same order: i = 2 is "StartGame", framings[2] and Framing::StartGame.
  const char* names[4] = {"Homescreen", "FakeLoad", "StartGame", "EndGame"};
  for (int i = 0; i < 4; ++i) {
    SceneObject* framing = SceneObject::Create(names[i], anchors);
    SceneObject* cameraPlace = SceneObject::Create("Camera", framing);
    SceneObject* pivotPlace = SceneObject::Create("LookAt", framing);
    cameraPlace->Transform().SetLocalPosition(settings.framings[i].camera);
    pivotPlace->Transform().SetLocalPosition(settings.framings[i].lookAt);
    controller->SetAnchors(static_cast<CameraController::Framing>(i), cameraPlace, pivotPlace);
  }

  // Anchors are placed in local space but read back in world space, so this start pose already
  // includes the parent's position.
  const auto& home = controller->Anchors(CameraController::Framing::Homescreen);
  cameraObject->Transform().SetPosition(home[0]->Transform().Position());
  pivot->Transform().SetPosition(home[1]->Transform().Position());
  cameraObject->Transform().LookAt(pivot->Transform().Position());
  controller->InitGame();
  return controller;
}

CameraController* CameraRigFactory::Build(SceneObject* anchorParent) {
  // The temporary shared_ptr lives until the full expression ends, which keeps the settings alive
  // throughout the other Build.
  return Build(anchorParent, *CameraRigSettings::Load());
}

}  // namespace Parvenza
