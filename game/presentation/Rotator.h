// Rotator: turns its node about its own vertical and/or forward axis by a fixed angle every
// frame (scenery: windmills, flags, the trophy). The speed is in degrees per frame, not per
// second, so it turns faster at a higher frame rate, as designed.
//
//   object->AddComponent<Parvenza::Rotator>(/*y=*/true, /*z=*/false, /*speed=*/1.5f);
#pragma once

#include "platform/Component.h"

namespace Parvenza {

class Rotator : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Rotator";

  Rotator() = default;
  Rotator(bool y, bool z, float speed) : _y(y), _z(z), _speed(speed) {}
  Rotator(const Rotator&) = default;

  void Update() override;

 private:
  bool _y = true;
  bool _z = false;
  float _speed = 1;  // degrees per frame
};

}  // namespace Parvenza
