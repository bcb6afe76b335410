// RenderTexture: a texture that is drawn into (Graphics::Blit) and read back from
// (Texture2D::ReadPixels while it is the active render target).
//
//   auto target = Platform::RenderTexture::GetTemporary(source.Width(), source.Height());
//   Platform::Graphics::Blit(source, *target);
//   Platform::RenderTexture::ReleaseTemporary(target);
//
// Pixels are RGBA, 8 bits per channel, rows from the bottom up. The colour space setting is kept
// for callers; no conversion ever happens here. Main-thread only (the active target is one for
// the process).
#pragma once

#include <memory>
#include <vector>

#include "platform/Reflectable.h"
#include "platform/rendering/Color.h"

namespace Platform {

enum class RenderTextureFormat { Default, ARGB32 };
enum class RenderTextureReadWrite { Default, Linear, sRGB };

class RenderTexture : public Reflectable {
 public:
  // A size outside Texture2D::IsValidSize throws std::invalid_argument.
  RenderTexture(int width, int height, int depthBuffer = 0, RenderTextureFormat format = RenderTextureFormat::Default,
                RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);

  int Width() const { return _width; }
  int Height() const { return _height; }
  int DepthBuffer() const { return _depthBuffer; }
  RenderTextureFormat Format() const { return _format; }
  RenderTextureReadWrite ReadWrite() const { return _readWrite; }

  // Clamped to the edge, as Texture2D::GetPixel32.
  Color32 GetPixel32(int x, int y) const;
  // Writes outside are ignored.
  void SetPixel32(int x, int y, Color32 color);
  const std::vector<Color32>& Pixels() const { return _pixels; }

  // A render target for a short use, to give back with ReleaseTemporary. nullptr, with an error
  // line, for a size outside Texture2D::IsValidSize.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBuffer = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::Default,
                                                     RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
  // Nothing for one not taken with GetTemporary (or already released).
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // How many temporaries are taken and not yet released.
  static int TemporaryCount();

  // The target that ReadPixels reads from; nullptr for none (the screen).
  static std::shared_ptr<RenderTexture> Active();
  static void SetActive(std::shared_ptr<RenderTexture> texture);

 private:
  int _width;
  int _height;
  int _depthBuffer;
  RenderTextureFormat _format;
  RenderTextureReadWrite _readWrite;
  std::vector<Color32> _pixels;
};

}  // namespace Platform
