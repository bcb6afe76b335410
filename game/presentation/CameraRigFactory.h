// CameraRigFactory: puts the game's camera in the scene: the main camera, the pivot it looks
// at, the CameraController and its four anchor pairs under a node of the scene (the player, so
// that the camera follows the player), from the camera rig settings.
//
//   CameraController* camera = CameraRigFactory::Build(player->Owner());
//   camera->InitGame();   // glide to the home-screen framing
//
// Objects: "Main Camera" (tagged MainCamera), "CameraPivot", "CameraController", and under the
// anchor node "CameraAnchors/<Framing>/Camera" and ".../LookAt" for Homescreen, FakeLoad,
// StartGame, EndGame. The camera and the pivot start on the home-screen framing. Main thread only.
#pragma once

#include "game/presentation/CameraController.h"
#include "game/presentation/CameraRigSettings.h"

namespace Parvenza {

class CameraRigFactory {
 public:
  CameraRigFactory() = delete;

  // anchorParent null: the anchors are scene roots (a fixed camera).
  static CameraController* Build(Platform::SceneObject* anchorParent, const CameraRigSettings& settings);
  static CameraController* Build(Platform::SceneObject* anchorParent);
};

}  // namespace Parvenza
