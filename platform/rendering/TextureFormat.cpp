/*
 * Classifies texture formats with three switches over the enum: a printable name, whether the
 * format is compressed, and whether the CPU can decode it.
 */
#include "platform/rendering/TextureFormat.h"

namespace Platform {

std::string_view TextureFormatName(TextureFormat format) {
  // No default here, so a compiler that checks enum switches can point out a missing case; a value
  // outside the enum falls through to "Unknown".
  switch (format) {
    case TextureFormat::Alpha8: return "Alpha8";
    case TextureFormat::RGB24: return "RGB24";
    case TextureFormat::RGBA32: return "RGBA32";
    case TextureFormat::ARGB32: return "ARGB32";
    case TextureFormat::RGB565: return "RGB565";
    case TextureFormat::DXT1: return "DXT1";
    case TextureFormat::DXT5: return "DXT5";
    case TextureFormat::PVRTC_RGB2: return "PVRTC_RGB2";
    case TextureFormat::PVRTC_RGBA2: return "PVRTC_RGBA2";
    case TextureFormat::PVRTC_RGB4: return "PVRTC_RGB4";
    case TextureFormat::PVRTC_RGBA4: return "PVRTC_RGBA4";
    case TextureFormat::ETC_RGB4: return "ETC_RGB4";
    case TextureFormat::ETC2_RGBA8: return "ETC2_RGBA8";
    case TextureFormat::ASTC_6x6: return "ASTC_6x6";
  }
  return "Unknown";
}

bool IsCompressed(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
    case TextureFormat::RGB24:
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::RGB565: return false;
    // A format added to the enum counts as compressed until it is listed above.
    default: return true;
  }
}

bool HasCpuDecoder(TextureFormat format) {
  switch (format) {
    case TextureFormat::PVRTC_RGB2:
    case TextureFormat::PVRTC_RGBA2:
    case TextureFormat::PVRTC_RGB4:
    case TextureFormat::PVRTC_RGBA4: return false;
    // Likewise, a new format counts as decodable unless it is listed above.
    default: return true;
  }
}

}  // namespace Platform
