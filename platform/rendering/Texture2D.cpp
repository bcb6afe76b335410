/*
 * Holds a picture as an array of pixels, bottom row first, and samples, edits, resizes, decodes
 * and encodes it on the CPU. Operations that replace the whole picture build or receive the new
 * pixels first and then swap them in, so a refused call leaves the old picture whole. A successful
 * change ends by taking a fresh number from one shared counter, which tells holders of a copy that
 * it is stale. ReadPixels depends on state kept elsewhere: a render target must have been made
 * active before it is called.
 */
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/rendering/ImageDecoder.h"

namespace Platform {
namespace {

// One count for every texture of the process, so two textures never share a revision: a GPU
// copy kept for a texture that went away is never taken for a new one at the same address.
std::uint64_t NextRevision() {
  // Atomic, so textures made on different threads still get different numbers. The increment comes
  // first, so the first number given out is 1 and 0 is not used for a texture.
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : _width(width), _height(height), _format(format), _revision(NextRevision()) {
  // Tested before the assign below, so a refused size throws without allocating pixels.
  if (!IsValidSize(width, height))
    throw std::invalid_argument("Texture2D: size " + std::to_string(width) + "x" + std::to_string(height) +
                                " is outside 1.." + std::to_string(kMaxSize) + " a side or over " +
                                std::to_string(kMaxPixels) + " pixels");
  _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32{});
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  return _pixels[static_cast<std::size_t>(y) * _width + x];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Pixel centres sit at (i + 0.5) / size; outside the outer centres the edge pixel holds.
  const float fx = std::clamp(std::isnan(u) ? 0.0f : u, 0.0f, 1.0f) * _width - 0.5f;
  const float fy = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * _height - 0.5f;
  // Floor, not a plain cast, because fx can be as low as -0.5. At u = 0 that gives x0 = -1 and tx
  // = 0.5, and GetPixel clamps both neighbours to column 0, so the edge colour comes out; a cast
  // would give x0 = 0 and tx = -0.5 and push the colour past the edge. A NaN is replaced before
  // this point because std::clamp would pass it on and its conversion to int is undefined.
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0;
  const float ty = fy - y0;
  auto mix = [](Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  };
  Color bottom = mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  Color top = mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return mix(bottom, top, ty);
}

void Texture2D::SetPixel32(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  _pixels[static_cast<std::size_t>(y) * _width + x] = color;
  // Taken for each write that lands, even one of the same colour; a write outside has already
  // returned and leaves the revision alone.
  _revision = NextRevision();
}

std::vector<Color32> Texture2D::GetPixels32(int x, int y, int blockWidth, int blockHeight) const {
  if (!_readable)
    throw std::runtime_error(fmt::format("Texture '{}' is not readable: its pixels cannot be read on the CPU.", _name));
  if (!HasCpuDecoder(_format))
    throw std::runtime_error(fmt::format("Texture '{}' is in the format {}, which the CPU cannot decode: read it back through a render target.",
                                         _name, TextureFormatName(_format)));
  // In 64 bits, so that no sum of ints can overflow the test.
  const std::int64_t right = static_cast<std::int64_t>(x) + blockWidth;
  const std::int64_t top = static_cast<std::int64_t>(y) + blockHeight;
  // Once this passes, y + blockHeight is at most the height, so the int sums in the loop below
  // cannot overflow. A block with a zero side is accepted and gives an empty vector.
  if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || right > _width || top > _height)
    throw std::out_of_range(fmt::format("Block ({}, {}, {}, {}) is outside texture '{}' of {}x{}.", x, y, blockWidth,
                                        blockHeight, _name, _width, _height));
  std::vector<Color32> block;
  block.reserve(static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight));
  for (int row = y; row < y + blockHeight; ++row) {
    // In a texture 4 wide, a block at (1, 2) starts its first row at element 2 * 4 + 1 = 9.
    const auto begin = _pixels.begin() + static_cast<std::ptrdiff_t>(row) * _width + x;
    block.insert(block.end(), begin, begin + blockWidth);
  }
  return block;
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
  // Compares the count, not the shape: 16 pixels laid out as 2 x 8 are accepted by a 4 x 4 texture
  // and read as rows of 4.
  if (pixels.size() != _pixels.size()) return false;
  _pixels = std::move(pixels);
  _revision = NextRevision();
  return true;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
  std::shared_ptr<RenderTexture> active = RenderTexture::Active();
  if (!active) {
    Log::Error(fmt::format("[Texture2D] ReadPixels into '{}' without an active render target: nothing is read.", _name));
    return;
  }
  // Truncates toward zero, so 2.9 becomes 2 and -0.5 becomes 0. The clamp keeps the conversion
  // defined for huge values, and a width or height that is not finite becomes 0, which copies
  // nothing.
  auto whole = [](float value) {
    if (!std::isfinite(value)) return 0LL;
    return static_cast<long long>(std::clamp(value, -1e9f, 1e9f));
  };
  const long long x0 = whole(source.x), y0 = whole(source.y);
  const long long w = whole(source.width), h = whole(source.height);
  for (long long j = 0; j < h; ++j) {
    // Source and destination advance together, so a skipped pixel leaves a gap instead of shifting
    // the rest: with source.x = -2, width 5 and destX = 0, columns 0 and 1 keep their old pixels
    // and columns 2 to 4 get source columns 0 to 2. The sums are 64-bit, so destY + j cannot
    // overflow.
    const long long sy = y0 + j, dy = destY + j;
    if (sy < 0 || sy >= active->Height() || dy < 0 || dy >= _height) continue;
    for (long long i = 0; i < w; ++i) {
      const long long sx = x0 + i, dx = destX + i;
      if (sx < 0 || sx >= active->Width() || dx < 0 || dx >= _width) continue;
      _pixels[static_cast<std::size_t>(dy) * _width + dx] =
          active->Pixels()[static_cast<std::size_t>(sy) * active->Width() + sx];
    }
  }
  // One new number covers the whole copy, and it is taken even when no pixel landed.
  _revision = NextRevision();
}

bool Texture2D::Resize(int width, int height) {
  if (!IsValidSize(width, height)) return false;
  // Filled apart from _pixels, because GetPixelBilinear still reads the old pixels with the old
  // _width and _height; those change only after the loop. Sampling at pixel centres keeps the
  // picture in place: going from 4 wide to 2, column 0 samples u = 0.25, which is fx = 0.5, the
  // even mix of old columns 0 and 1.
  std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * width + x] =
          Color32::From(GetPixelBilinear((x + 0.5f) / width, (y + 0.5f) / height));
  _width = width;
  _height = height;
  _pixels = std::move(pixels);
  _revision = NextRevision();
  return true;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
  std::string error;
  return LoadImage(bytes, error);
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, std::string& error) {
  DecodedImage image;
  // Decodes into a local image, so the members below are reached only with a complete picture, and
  // size and pixels change together.
  if (!DecodeImage(bytes, image, error)) return false;
  _width = image.width;
  _height = image.height;
  _pixels = std::move(image.pixels);
  _revision = NextRevision();
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  // The same two conditions as the block form of GetPixels32, but answered with a log line and an
  // empty result instead of an exception.
  if (!_readable || !HasCpuDecoder(_format)) {
    Log::Error(fmt::format("[Texture2D] Cannot encode '{}' as PNG: it is {}. Draw it into a render target and read that back.",
                           _name, _readable ? "in a format the CPU cannot decode" : "not readable"));
    return {};
  }
  // Top row first, as the file stores it.
  std::vector<std::uint8_t> topDown(_pixels.size() * sizeof(Color32));
  // Bytes in one row, used for the copy and as the stride given to the encoder. With 3 rows, row 0
  // goes to offset 2 * rowBytes and row 2 to offset 0.
  const std::size_t rowBytes = static_cast<std::size_t>(_width) * sizeof(Color32);
  for (int row = 0; row < _height; ++row)
    std::memcpy(topDown.data() + static_cast<std::size_t>(_height - 1 - row) * rowBytes,
                _pixels.data() + static_cast<std::size_t>(row) * _width, rowBytes);

  std::vector<std::uint8_t> png;
  // The encoder hands back &png as context. The lambda captures nothing, so it converts to the
  // plain function pointer stb expects, and it appends, so output may arrive in several pieces.
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), begin, begin + size);
  };
  // The 4 is the number of channels per pixel. The stride fits an int, being at most 8192 * 4 =
  // 32768 bytes. On failure the buffer is cleared, so a partial file is not returned.
  if (!stbi_write_png_to_func(append, &png, _width, _height, 4, topDown.data(), static_cast<int>(rowBytes)))
    png.clear();
  return png;
}

}  // namespace Platform
