/*
 * Redraws the camera picture through a material built once at creation, feeding it the component's
 * current fields on every render, so changed values show in the next picture.
 */
#include "core/tools/ShockWave.h"

#include "core/tools/ImageEffectParameters.h"
#include "platform/TypeRegistry.h"

namespace Graphic {

PLATFORM_REGISTER_COMPONENT(ShockWave, "Graphic.ShockWave")
    .Member("Progress", &ShockWave::Progress)
    .Member("WaveWidth", &ShockWave::WaveWidth)
    .Member("Force", &ShockWave::Force)
    .Member("Origin", &ShockWave::Origin);

// Takes the shader held at this moment; assigning the field later does not change this material.
void ShockWave::OnCreate() { material = std::make_shared<Platform::Material>(shader); }

void ShockWave::OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) {
  if (!material) return;
  material->SetFloat("_Progress", Progress);
  material->SetFloat("_Width", WaveWidth);
  material->SetFloat("_Force", Force);
  material->SetVector("_Origin", Selvik::Tools::ImageEffectParameters::AsVector4(Origin));
  Platform::Graphics::Blit(source, destination, *material);
}

}  // namespace Graphic
