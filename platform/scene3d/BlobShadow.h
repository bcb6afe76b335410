// BlobShadow: a soft round shadow under its object (racers and balls), drawn by the window on the
// first surface straight below the object that receives shadows. It fades as the object rises.
//
//   ball->AddComponent<Platform::BlobShadow>()->radius = 0.12f;
//
// Plain data: the window reads it each frame; headless nothing draws it.
#pragma once

#include "platform/Component.h"

namespace Platform {

class BlobShadow final : public Component {
 public:
  BlobShadow() = default;
  BlobShadow(const BlobShadow&) = default;

  float radius = 0.5f;     // metres, on the ground
  float opacity = 0.35f;   // at ground contact, 0 to 1
  float fadeHeight = 4;    // metres above the ground at which it has faded out
};

}  // namespace Platform
