// DirectionalBlur: a camera effect that blurs the picture out from a point of the screen, by an
// amount proportional to the screen density (the same blur in millimetres on every phone). A
// jump of Progress reaches the shader smoothly, over about smoothTime seconds. The popups use it
// for the blur behind them.
//
//   auto* blur = cameraObject->AddComponent<FX::DirectionalBlur>();   // shader set before
//   blur->Progress = 1;   // the blur grows to blurStrength over smoothTime
//
// At creation: without a supported shader it disables itself and logs "Shader not supported";
// otherwise it makes its material and writes "_ScreenDensity" = Dpi(). After each render:
// actualProgress follows Progress (critically damped over the frame's delta), then "_Center"
// (z = w = 0) and "_Progress" = actualProgress x blurStrength x Dpi() are written and the
// picture is drawn through the material.
#pragma once

#include "platform/Engine.h"
#include "platform/ImageEffects.h"
#include "platform/Rendering.h"

namespace FX {

class DirectionalBlur : public Platform::ImageEffect {
 public:
  // Dots per inch assumed where the platform reports none.
  static constexpr float DefaultDpi = 458;

  DirectionalBlur() = default;
  DirectionalBlur(const DirectionalBlur&) = default;

  float smoothTime = 0;
  float Progress = 0;
  float blurStrength = 0;
  Platform::Vector2 ScreenSpaceCenter{0, 0};
  Platform::ShaderPtr shader;
  // Smoothing state: the progress the shader sees and its rate of change.
  float actualProgress = 0;
  float progressVelocity = 0;
  Platform::MaterialPtr material;

  // The screen density in dots per inch; DefaultDpi when the platform reports 0 or less.
  static float Dpi();

  void OnCreate() override;
  void OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) override;
};

}  // namespace FX
