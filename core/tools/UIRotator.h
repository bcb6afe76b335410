// UIRotator: spins its object at a constant speed (a loading wheel, a shining star).
//
//   auto* spinner = wheel->AddComponent<UIRotator>();          // half a turn a second about z
//   spinner->rotationSpeed = {0, 0, -90};                      // a quarter turn, clockwise
//
// Each frame the world Euler angles grow by rotationSpeed x the frame's scaled time, so a time
// scale of 0 stops it. Main-thread only.
#pragma once

#include "platform/Engine.h"

namespace Selvik::Tools::Extensions {

class UIRotator : public Platform::Component {
 public:
  UIRotator() = default;
  UIRotator(const UIRotator& other) : Component(other), rotationSpeed(other.rotationSpeed) {}

  // Degrees per second about x, y and z.
  Platform::Vector3 rotationSpeed{0, 0, 180};

  void OnCreate() override { t = &Transform(); }
  void Update() override;

 private:
  Platform::Transform* t = nullptr;
};

}  // namespace Selvik::Tools::Extensions
