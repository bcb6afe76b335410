/*
 * Redraws the camera's picture through a material made once in OnCreate. Every shader input is
 * written again from the fields on each render, so a value changed by a clip or by code shows in
 * the next picture without further calls.
 */
#include "core/tools/Dissolve.h"

#include "core/tools/ImageEffectParameters.h"
#include "platform/TypeRegistry.h"

PLATFORM_REGISTER_COMPONENT(Dissolve, "Dissolve")
    .Member("Progress", &Dissolve::Progress)
    .Member("Gradient", &Dissolve::Gradient)
    .Member("Offset", &Dissolve::Offset)
    .Member("Scale", &Dissolve::Scale)
    .Member("PerspectiveFactor", &Dissolve::PerspectiveFactor);

void Dissolve::OnCreate() { material = std::make_shared<Platform::Material>(shader); }

void Dissolve::OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) {
  if (!material) return;
  // The camera is on this object: its world position moves the mask.
  const Platform::Vector3 camera = Owner()->Transform().Position();
  // Replaces any value set or animated in Offset: a camera at (4, 2, -10) with factor 0.5 gives
  // (2, 1).
  Offset = Platform::Vector2{camera.x, camera.y} * PerspectiveFactor;
  material->SetFloat("_Gradient", Gradient);
  material->SetFloat("_Progress", Progress);
  material->SetVector("_Offset", Selvik::Tools::ImageEffectParameters::AsVector4(Offset));
  material->SetVector("_Scale", Selvik::Tools::ImageEffectParameters::AsVector4(Scale));
  material->SetTexture("_Mask", DissolveMask);
  material->SetColor("_DissolveColor", DissolveColor);
  Platform::Graphics::Blit(source, destination, *material);
}
