// Graphics: drawing textures into render targets.
//
//   auto target = Platform::RenderTexture::GetTemporary(64, 64);
//   Platform::Graphics::Blit(icon, *target);   // the whole icon, scaled to 64 x 64
//   Platform::RenderTexture::ReleaseTemporary(target);
#pragma once

#include "platform/rendering/RenderTexture.h"
#include "platform/rendering/Texture2D.h"

namespace Platform {

class Graphics {
 public:
  Graphics() = delete;

  // Draws the whole source over the whole destination, scaled (bilinear) when the sizes differ.
  // Works for every texture format and for unreadable textures: the GPU can always draw them.
  static void Blit(const Texture2D& source, RenderTexture& destination);
};

}  // namespace Platform
