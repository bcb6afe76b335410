// Graphics: drawing textures into render targets, and the full-screen passes of image effects.
//
//   auto target = Platform::RenderTexture::GetTemporary(64, 64);
//   Platform::Graphics::Blit(icon, *target);   // the whole icon, scaled to 64 x 64
//   Platform::RenderTexture::ReleaseTemporary(target);
//
// A pass through a material (Blit(source, destination, material)) goes to the installed pass
// handler: the window's renderer runs the material's program on the GPU; tests record what the
// material held. Without a handler the picture is copied on the CPU (no program runs there).
#pragma once

#include <functional>

#include "platform/rendering/RenderTexture.h"
#include "platform/rendering/Texture2D.h"

namespace Platform {

class Material;

class Graphics {
 public:
  Graphics() = delete;

  // Draws the whole source over the whole destination, scaled (bilinear) when the sizes differ.
  // Works for every texture format and for unreadable textures: the GPU can always draw them.
  static void Blit(const Texture2D& source, RenderTexture& destination);

  // Draws source over the whole destination (nullptr: the screen) through the material's
  // program, with the source as "_MainTex". Without a material: a plain copy.
  static void Blit(RenderTexture& source, RenderTexture* destination, const Material& material);
  static void Blit(RenderTexture& source, RenderTexture* destination);

  // Who runs those passes (material nullptr: a copy). The window installs its renderer's;
  // an empty handler restores the CPU copy.
  using PassHandler = std::function<void(RenderTexture& source, RenderTexture* destination, const Material* material)>;
  static void SetPassHandler(PassHandler handler);
};

}  // namespace Platform
