// IsSelvikerToggler: keeps its scene object active only for the maker's staff. Put it on staff-only
// UI (a debug button, a build label); in this build it deactivates its object as it is created.
//
//   auto* debugButton = Platform::SceneObject::Create("DebugButton", canvas);
//   debugButton->AddComponent<Selvik::Tools::IsSelvikerToggler>();
//   // debugButton->ActiveSelf() is false from now on
#pragma once

#include "platform/Engine.h"

namespace Selvik::Tools {

class IsSelvikerToggler : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Selvik.Tools.IsSelvikerToggler";

  void OnCreate() override;
};

}  // namespace Selvik::Tools
