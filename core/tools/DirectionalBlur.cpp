/*
 * Moves a smoothed progress value towards its target on each render and passes it, scaled by
 * strength and screen density, to the shader that redraws the picture. OnCreate has to find a
 * supported shader first, because the material it makes is what OnRenderImage tests before doing
 * any work.
 */
#include "core/tools/DirectionalBlur.h"

#include "core/tools/ImageEffectParameters.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace FX {

PLATFORM_REGISTER_COMPONENT(DirectionalBlur, "FX.DirectionalBlur")
    .Member("smoothTime", &DirectionalBlur::smoothTime)
    .Member("Progress", &DirectionalBlur::Progress)
    .Member("blurStrength", &DirectionalBlur::blurStrength)
    .Member("ScreenSpaceCenter", &DirectionalBlur::ScreenSpaceCenter);

float DirectionalBlur::Dpi() {
  const float dpi = Platform::Device::ScreenDpi();
  // NaN counts as unknown too.
  return dpi > 0 ? dpi : DefaultDpi;
}

void DirectionalBlur::OnCreate() {
  if (!shader || !shader->IsSupported()) {
    SetEnabled(false);
    Platform::Log::Error("Shader not supported");
    return;
  }
  material = std::make_shared<Platform::Material>(shader);
  material->SetFloat("_ScreenDensity", Dpi());
}

void DirectionalBlur::OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) {
  // Disabled at creation: no material, and it never draws.
  if (!material) return;
  // SmoothDamp continues from the value and velocity left by the previous render, so both fields
  // must persist between calls.
  actualProgress = Platform::Mathf::SmoothDamp(actualProgress, Progress, progressVelocity, smoothTime,
                                               static_cast<float>(Platform::Time::DeltaTime()));
  material->SetVector("_Center", Selvik::Tools::ImageEffectParameters::AsVector4(ScreenSpaceCenter));
  // For example, progress 0.5, strength 2 and 458 dpi give 458.
  material->SetFloat("_Progress", actualProgress * blurStrength * Dpi());
  Platform::Graphics::Blit(source, destination, *material);
}

}  // namespace FX
