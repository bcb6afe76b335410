// Inverter: a camera effect that inverts the colours inside a circle that grows from a centre
// with Progress.
//
//   auto* inverter = cameraObject->AddComponent<Inverter>();
//   inverter->Center = {0.5f, 0.5f};
//
// After each render it writes "_Progress", "_screenW" and "_screenH" (the screen in pixels),
// "_centerX" and "_centerY", then draws the picture through the material.
#pragma once

#include "platform/Engine.h"
#include "platform/ImageEffects.h"
#include "platform/Rendering.h"

class Inverter : public Platform::ImageEffect {
 public:
  Inverter() = default;
  Inverter(const Inverter&) = default;

  Platform::ShaderPtr shader;
  float Progress = 0;
  Platform::Vector2 Center{0, 0};
  Platform::MaterialPtr material;

  void OnCreate() override;
  void OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) override;
};
