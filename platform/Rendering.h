// Rendering: colours, CPU textures (RGBA, 8 bits per channel) with PNG/JPEG decoding and PNG
// encoding, sprites, render targets with read-back, and drawing textures into them. Each kind has
// its own header under platform/rendering/.
//
//   Platform::Texture2D icon(2, 2);
//   icon.SetPixel(0, 0, Platform::Color::Red());
//   std::vector<std::uint8_t> png = icon.EncodeToPNG();   // and back: other.LoadImage(png)
#pragma once

#include "platform/rendering/Color.h"
#include "platform/rendering/Graphics.h"
#include "platform/rendering/RenderTexture.h"
#include "platform/rendering/Sprite.h"
#include "platform/rendering/Texture2D.h"
#include "platform/rendering/TextureFormat.h"
