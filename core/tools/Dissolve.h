// Dissolve: a camera effect that dissolves the picture into a colour through a mask as Progress
// runs from 0 to 1. Its offset follows the camera, so the mask seems to stay in the world while
// the camera moves.
//
//   auto* dissolve = cameraObject->AddComponent<Dissolve>();   // shader set before, or in the template
//   dissolve->Progress = 0.5f;                                 // usually driven by an animation clip
//
// Fields are set by the scene (template or clips); Offset is recomputed every frame. After each
// render: Offset = camera position (x, y) x PerspectiveFactor, then "_Gradient", "_Progress",
// "_Offset", "_Scale" (vectors with z = w = 0), "_Mask" and "_DissolveColor" are written and the
// picture is drawn through the material.
#pragma once

#include <memory>

#include "platform/Engine.h"
#include "platform/ImageEffects.h"
#include "platform/Rendering.h"

class Dissolve : public Platform::ImageEffect {
 public:
  Dissolve() = default;
  Dissolve(const Dissolve&) = default;

  Platform::ShaderPtr shader;
  float Progress = 0;
  float Gradient = 1;
  Platform::Vector2 Offset{0, 0};
  Platform::Vector2 Scale{1, 1};
  std::shared_ptr<Platform::Texture2D> DissolveMask;
  Platform::Color DissolveColor = Platform::Color::Clear();
  float PerspectiveFactor = 1;
  // Made from shader when the component is created.
  Platform::MaterialPtr material;

  void OnCreate() override;
  void OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) override;
};
