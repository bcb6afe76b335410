// CameraRigSettings: the camera's tuning and its four framings, a settings asset (resources
// "Camera/CameraRig").
//
//   auto settings = Parvenza::CameraRigSettings::Load();
//
// Keys (units: metres, seconds, degrees; a missing key keeps its default, an unusable one too,
// with an error line):
// - "smoothTime", "lookAtSmoothTime": seconds the camera and its pivot take (roughly) to reach
//   a new framing, 0.01 to 5; defaults 0.45 and 0.3.
// - "fieldOfView": vertical, 20 to 100; default 55.
// - "homescreen", "fakeLoad", "startGame", "endGame": each {"camera": [x, y, z], "lookAt":
//   [x, y, z]} in the frame of the node the anchors are placed under (the player: +z is where
//   the golfer looks, +x down the course).
#pragma once

#include <array>
#include <memory>

#include "platform/Math.h"
#include "platform/Resources.h"

namespace Parvenza {

class CameraRigSettings : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Camera/CameraRig";

  struct Framing {
    Platform::Vector3 camera;
    Platform::Vector3 lookAt;
  };

  static std::shared_ptr<CameraRigSettings> Load();
  void Read(const Platform::JsonNode& json) override;

  float smoothTime = 0.45f;
  float lookAtSmoothTime = 0.3f;
  float fieldOfView = 55;
  // In the order of CameraController::Framing.
  std::array<Framing, 4> framings = {{
      {{-3.6f, 2.4f, 3.6f}, {0.6f, 0.7f, 0}},  // home screen: the golfer in the middle, the course behind
      {{0, 3.5f, 7.0f}, {0, 1.0f, 0}},      // arrivals: wide, the racers side by side
      {{-4.5f, 2.6f, 0.8f}, {6, 0, 0}},     // race start: behind the shot, down the course
      {{0.6f, 1.4f, 2.4f}, {0, 1.2f, 0}},   // race end: close on the golfer
  }};
};

}  // namespace Parvenza
