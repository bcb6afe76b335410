// Texture2D: a CPU texture (RGBA, 8 bits per channel) with PNG/JPEG decoding (libpng,
// libjpeg-turbo) and PNG encoding (stb). A texture is plain memory here: what the engine would
// upload to the GPU is the pixel array itself.
//
//   Platform::Texture2D icon(2, 2);
//   icon.SetPixel(0, 0, Platform::Color::Red());
//   std::vector<std::uint8_t> png = icon.EncodeToPNG();   // and back: other.LoadImage(png)
//
// Pixel rows run from the bottom of the image up: (0, 0) is the bottom-left pixel, as the
// engine's textures address them. LoadImage and EncodeToPNG turn the rows over, because image
// files store the top row first.
//
// Readability: a texture may be marked unreadable (its CPU copy dropped after upload, in the
// engine) or kept in a GPU format the CPU cannot decode (PVRTC). Both refuse the checked reads
// (the block form of GetPixels32) and PNG encoding; drawing it (Graphics::Blit) always works.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Reflectable.h"
#include "platform/rendering/Color.h"
#include "platform/rendering/TextureFormat.h"

namespace Platform {

class Texture2D : public Reflectable {
 public:
  // Largest side accepted, in pixels: what the GPUs of current phones take as one texture.
  static constexpr int kMaxSize = 8192;
  // Largest number of pixels: 16 Mpx (4096 x 4096, or 8192 x 2048) is 64 MiB of RGBA, the most a
  // phone should give one picture. A side cap alone would let 8192 x 8192 through (256 MiB, and
  // as much again while a decoder works); a larger size in data is corrupt or hostile and is
  // refused before any allocation.
  static constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;

  // width x height pixels of transparent black. A size outside IsValidSize throws
  // std::invalid_argument: check sizes that come from data first.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

  // Each side in [1, kMaxSize] and at most kMaxPixels in all.
  static constexpr bool IsValidSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxSize && height <= kMaxSize &&
           static_cast<std::int64_t>(width) * height <= kMaxPixels;
  }

  int Width() const { return _width; }
  int Height() const { return _height; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  TextureFormat Format() const { return _format; }
  bool IsReadable() const { return _readable; }
  void SetReadable(bool readable) { _readable = readable; }
  // Changes with every change of the pixels (or size), and differs between textures: the window
  // uploads a texture again only after one.
  std::uint64_t Revision() const { return _revision; }

  // Coordinates outside the texture are clamped to its edge (the engine's clamp mode).
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
  // Bilinear sample at normalised coordinates (0, 0) bottom-left to (1, 1) top-right, clamped.
  Color GetPixelBilinear(float u, float v) const;
  // Writes outside the texture are ignored.
  void SetPixel32(int x, int y, Color32 color);
  void SetPixel(int x, int y, Color color) { SetPixel32(x, y, Color32::From(color)); }

  // Width x height pixels, row after row from the bottom row up.
  const std::vector<Color32>& GetPixels32() const { return _pixels; }
  // The block of blockWidth x blockHeight pixels from (x, y), row after row from the bottom up.
  // Checked: throws std::runtime_error when the texture is unreadable or its format has no CPU
  // decoder, and
  // std::out_of_range when the block does not lie wholly inside the texture.
  std::vector<Color32> GetPixels32(int x, int y, int blockWidth, int blockHeight) const;
  // Replaces every pixel; false (and nothing changed) unless there are exactly width x height.
  bool SetPixels32(std::vector<Color32> pixels);

  // Copies the source rectangle of the active render target (RenderTexture::Active) into this
  // texture at (destX, destY); coordinates truncate to whole pixels. Pixels that fall outside
  // the render target or the texture are skipped. Without an active render target: an error line.
  void ReadPixels(Rect source, int destX, int destY);

  // Resamples the pixels (bilinear) to width x height. False, nothing changed, for a size
  // outside IsValidSize.
  bool Resize(int width, int height);

  // Decodes a PNG or JPEG image into the texture, which takes the image's size. False, with the
  // texture unchanged, for bytes that are no such image, damaged ones, or an image whose size is
  // outside IsValidSize (refused from its header, before anything is allocated for it). The
  // rules for outside bytes are those of DecodeImage (ImageDecoder.h).
  bool LoadImage(std::span<const std::uint8_t> bytes);
  // The same, with the reason of a failure in error.
  bool LoadImage(std::span<const std::uint8_t> bytes, std::string& error);
  // The texture as a PNG file (RGBA, 8 bits per channel); empty, with an error line, for an
  // unreadable texture or one whose format has no CPU decoder.
  std::vector<std::uint8_t> EncodeToPNG() const;

 private:
  int _width;
  int _height;
  std::vector<Color32> _pixels;
  std::string _name;
  TextureFormat _format;
  bool _readable = true;
  std::uint64_t _revision = 0;
};

}  // namespace Platform
