// LookAt: keeps a node (a racer's name label) turned towards the main camera about the vertical
// axis only, so labels stay upright however high the camera is.
//
//   label->AddComponent<Parvenza::LookAt>();
#pragma once

#include "platform/Component.h"

namespace Parvenza {

class LookAt : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.LookAt";

  LookAt() = default;
  LookAt(const LookAt&) = default;

  // After the camera's own late update when the camera started first.
  void LateUpdate() override;
};

}  // namespace Parvenza
