// ShockWave: a camera effect that sends a refracting ring out from a point of the screen.
//
//   auto* wave = cameraObject->AddComponent<Graphic::ShockWave>();
//   wave->Origin = {0.5f, 0.3f};   // viewport units
//
// After each render it writes "_Progress", "_Width" = WaveWidth, "_Force" and "_Origin" (z = w =
// 0), then draws the picture through the material.
#pragma once

#include "platform/Engine.h"
#include "platform/ImageEffects.h"
#include "platform/Rendering.h"

namespace Graphic {

class ShockWave : public Platform::ImageEffect {
 public:
  ShockWave() = default;
  ShockWave(const ShockWave&) = default;

  Platform::ShaderPtr shader;
  float Progress = 0;
  float WaveWidth = 0.1f;
  float Force = 0.1f;
  Platform::Vector2 Origin{0, 0};
  Platform::MaterialPtr material;

  void OnCreate() override;
  void OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) override;
};

}  // namespace Graphic
