// TextureFormat: how the GPU stores a texture's pixels. The CPU side of every texture here is
// RGBA, 8 bits per channel; the format says how the GPU copy is kept. The CPU has no decoder for
// the PVRTC formats: their pixels are read back by drawing the texture into a render target.
//
//   Platform::Texture2D atlas(512, 512, Platform::TextureFormat::PVRTC_RGBA4);
//   bool direct = Platform::HasCpuDecoder(atlas.Format());          // false
//   std::string_view name = Platform::TextureFormatName(atlas.Format());   // "PVRTC_RGBA4"
#pragma once

#include <string_view>

namespace Platform {

enum class TextureFormat {
  Alpha8,
  RGB24,
  RGBA32,
  ARGB32,
  RGB565,
  DXT1,
  DXT5,
  PVRTC_RGB2,
  PVRTC_RGBA2,
  PVRTC_RGB4,
  PVRTC_RGBA4,
  ETC_RGB4,
  ETC2_RGBA8,
  ASTC_6x6,
};

// The value's name ("PVRTC_RGBA4").
std::string_view TextureFormatName(TextureFormat format);
// Whether the GPU keeps the format compressed (DXT, PVRTC, ETC, ASTC).
bool IsCompressed(TextureFormat format);
// Whether the CPU can read pixels of the format (every format but PVRTC).
bool HasCpuDecoder(TextureFormat format);

}  // namespace Platform
