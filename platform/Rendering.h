// Rendering: colours, CPU textures (RGBA, 8 bits per channel) with PNG/JPEG decoding and PNG
// encoding, sprites, render targets with read-back, and drawing textures into them (headers
// under platform/rendering/); and the scene's rendering data, drawn by the window and
// simulated headless: meshes and their builders, mesh renderers with materials, cameras, the
// sun and the sky, particle systems and trails (headers under platform/scene3d/).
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
#include "platform/scene3d/BlobShadow.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/Mesh.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/scene3d/Renderer.h"
#include "platform/scene3d/Shader.h"
#include "platform/scene3d/TrailRenderer.h"
