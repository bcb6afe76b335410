// Deform: a camera effect that pushes the picture around by a mask texture as Progress runs.
//
//   auto* deform = cameraObject->AddComponent<Graphic::Deform>();
//   deform->Force = 0.05f;
//
// After each render it writes "_Gradient", "_Force", "_Progress", "_Offset", "_Scale" (vectors
// with z = w = 0) and the texture "_DeformTexture" = Mask, then draws the picture through the
// material. No code writes its fields: the scene and its clips do.
#pragma once

#include <memory>

#include "platform/Engine.h"
#include "platform/ImageEffects.h"
#include "platform/Rendering.h"

namespace Graphic {

class Deform : public Platform::ImageEffect {
 public:
  Deform() = default;
  Deform(const Deform&) = default;

  Platform::ShaderPtr shader;
  float Progress = 0;
  float Force = 0;
  float Gradient = 1;
  Platform::Vector2 Offset{0, 0};
  Platform::Vector2 Scale{1, 1};
  std::shared_ptr<Platform::Texture2D> Mask;
  Platform::MaterialPtr material;

  void OnCreate() override;
  void OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) override;
};

}  // namespace Graphic
