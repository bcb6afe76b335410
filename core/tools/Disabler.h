// Disabler: removes its object on the platforms where it must not show (a store badge of
// another platform, a WebGL-only notice). This build is the Android one, so only showOnAndroid
// counts: without it the object is destroyed when the component is created.
//
//   auto* badge = SceneObject::Create("IosBadge");
//   badge->SetActive(false);
//   badge->AddComponent<Disabler>()->showOnIOS = true;   // set before the object is activated
//   badge->SetActive(true);                              // destroyed at the end of this frame
//
// Main-thread only.
#pragma once

#include "platform/Engine.h"

namespace Selvik::Tools::Extensions {

class Disabler : public Platform::Component {
 public:
  Disabler() = default;
  Disabler(const Disabler&) = default;

  // Set in the editor; the iOS and WebGL flags belong to those builds.
  bool showOnIOS = false;
  bool showOnAndroid = false;
  bool showOnWebGL = false;

  void OnCreate() override;
};

}  // namespace Selvik::Tools::Extensions
