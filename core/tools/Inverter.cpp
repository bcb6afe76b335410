/*
 * Builds one material from the shader at creation, then copies the current progress, screen size
 * and centre into it for each image before drawing, so a changed field or a resized screen shows
 * in the next picture.
 */
#include "core/tools/Inverter.h"

#include "platform/TypeRegistry.h"

PLATFORM_REGISTER_COMPONENT(Inverter, "Inverter")
    .Member("Progress", &Inverter::Progress)
    .Member("Center", &Inverter::Center);

void Inverter::OnCreate() { material = std::make_shared<Platform::Material>(shader); }

void Inverter::OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) {
  if (!material) return;
  material->SetFloat("_Progress", Progress);
  material->SetFloat("_screenW", static_cast<float>(Platform::Camera::ScreenWidth()));
  material->SetFloat("_screenH", static_cast<float>(Platform::Camera::ScreenHeight()));
  material->SetFloat("_centerX", Center.x);
  material->SetFloat("_centerY", Center.y);
  Platform::Graphics::Blit(source, destination, *material);
}
