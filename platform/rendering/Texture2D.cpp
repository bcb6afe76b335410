#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Rendering.h"

namespace Platform {
namespace {

bool IsPng(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::uint8_t ToByte(float channel) {
  float clamped = std::clamp(std::isnan(channel) ? 0.0f : channel, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

struct StbiFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

Color Color::HSVToRGB(float hue, float saturation, float value) {
  float h = hue - std::floor(hue);  // a hue of 1 (or more) wraps back to red
  float s = std::clamp(saturation, 0.0f, 1.0f);
  float v = value;
  float sector = h * 6.0f;
  int i = std::min(static_cast<int>(sector), 5);
  float f = sector - static_cast<float>(i);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

Color32 Color32::From(Color color) { return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)}; }

Color Color32::ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

Texture2D::Texture2D(int width, int height) : _width(width), _height(height) {
  if (!IsValidSize(width, height))
    throw std::invalid_argument("Texture2D: size " + std::to_string(width) + "x" + std::to_string(height) +
                                " is outside 1.." + std::to_string(kMaxSize));
  _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32{});
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  return _pixels[static_cast<std::size_t>(y) * _width + x];
}

void Texture2D::SetPixel32(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  _pixels[static_cast<std::size_t>(y) * _width + x] = color;
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
  if (pixels.size() != _pixels.size()) return false;
  _pixels = std::move(pixels);
  return true;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
  // Only the two formats image data of the system comes in; stb's other decoders stay unused.
  if (!IsPng(bytes) && !IsJpeg(bytes)) return false;
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  const int length = static_cast<int>(bytes.size());
  // Read the header first, so a hostile size is refused before the decoder allocates for it.
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return false;
  if (!IsValidSize(width, height)) return false;
  std::unique_ptr<stbi_uc, StbiFree> decoded(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, STBI_rgb_alpha));
  if (!decoded || !IsValidSize(width, height)) return false;

  std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(Color32);
  for (int row = 0; row < height; ++row) {
    // Image row 0 is the top; ours is the bottom.
    const stbi_uc* source = decoded.get() + static_cast<std::size_t>(row) * rowBytes;
    std::memcpy(pixels.data() + static_cast<std::size_t>(height - 1 - row) * width, source, rowBytes);
  }
  _width = width;
  _height = height;
  _pixels = std::move(pixels);
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  // Top row first, as the file stores it.
  std::vector<std::uint8_t> topDown(_pixels.size() * sizeof(Color32));
  const std::size_t rowBytes = static_cast<std::size_t>(_width) * sizeof(Color32);
  for (int row = 0; row < _height; ++row)
    std::memcpy(topDown.data() + static_cast<std::size_t>(_height - 1 - row) * rowBytes,
                _pixels.data() + static_cast<std::size_t>(row) * _width, rowBytes);

  std::vector<std::uint8_t> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), begin, begin + size);
  };
  if (!stbi_write_png_to_func(append, &png, _width, _height, 4, topDown.data(), static_cast<int>(rowBytes)))
    png.clear();
  return png;
}

}  // namespace Platform
