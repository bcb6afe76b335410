/*
 * Builds a material from the effect's shader on creation, then for each rendered picture copies
 * the current field values into it and draws source to destination through it, so a changed field
 * shows in the next picture.
 */
#include "core/tools/Deform.h"

#include "core/tools/ImageEffectParameters.h"
#include "platform/TypeRegistry.h"

namespace Graphic {

PLATFORM_REGISTER_COMPONENT(Deform, "Graphic.Deform")
    .Member("Progress", &Deform::Progress)
    .Member("Force", &Deform::Force)
    .Member("Gradient", &Deform::Gradient)
    .Member("Offset", &Deform::Offset)
    .Member("Scale", &Deform::Scale);

void Deform::OnCreate() { material = std::make_shared<Platform::Material>(shader); }

void Deform::OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) {
  // Without a material nothing is drawn and the destination is left as it was.
  if (!material) return;
  material->SetFloat("_Gradient", Gradient);
  material->SetFloat("_Force", Force);
  material->SetFloat("_Progress", Progress);
  material->SetVector("_Offset", Selvik::Tools::ImageEffectParameters::AsVector4(Offset));
  material->SetVector("_Scale", Selvik::Tools::ImageEffectParameters::AsVector4(Scale));
  material->SetTexture("_DeformTexture", Mask);
  Platform::Graphics::Blit(source, destination, *material);
}

}  // namespace Graphic
