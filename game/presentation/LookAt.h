// LookAt: keeps a node (a racer's name label) facing the main camera, turned about the vertical
// axis only (its forward points away from the eye, as the camera's does), so labels stay upright
// and read left to right however high the camera is. Labels with a rectangle are also kept apart
// on screen: each frame the nearest stays where it was placed and a farther one that would cover
// a nearer one rises just above it, so racers standing side by side each keep a readable label
// over their own head.
//
//   label->AddComponent<Parvenza::LookAt>();
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace Platform {
class Camera;
}

namespace Parvenza {

class LookAt : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.LookAt";
  // Screen pixels kept between two labels.
  static constexpr float kGapPixels = 2;

  LookAt() = default;
  LookAt(const LookAt&) = default;

  // After the camera's own late update when the camera started first.
  void LateUpdate() override;

 private:
  // Turns and lays out every label once per frame, whichever label comes first.
  static void LayOut(Platform::Camera& camera);
  // Back to where it was placed, turned to the eye.
  void Rest(Platform::Vector3 eye);

  bool _hasRest = false;
  Platform::Vector3 _rest;
};

}  // namespace Parvenza
