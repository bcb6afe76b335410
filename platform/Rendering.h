// Rendering: colours and CPU textures (RGBA, 8 bits per channel) with PNG/JPEG decoding and PNG
// encoding. A texture is plain memory here: what the engine would upload to the GPU is the
// pixel array itself.
//
//   Platform::Texture2D icon(2, 2);
//   icon.SetPixel(0, 0, Platform::Color::Red());
//   std::vector<std::uint8_t> png = icon.EncodeToPNG();   // and back: other.LoadImage(png)
//
// Pixel rows run from the bottom of the image up: (0, 0) is the bottom-left pixel, as the
// engine's textures address them. LoadImage and EncodeToPNG turn the rows over, because image
// files store the top row first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

// A colour of four floats, each normally in [0, 1].
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  constexpr bool operator==(const Color&) const = default;

  // Hue, saturation and value in [0, 1] (a hue of 1 is red again) to an opaque RGB colour.
  static Color HSVToRGB(float hue, float saturation, float value);
};

// A colour of four bytes, the storage form of texture pixels.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr bool operator==(const Color32&) const = default;

  // Each channel clamped to [0, 1] and rounded to the nearest of 0..255.
  static Color32 From(Color color);
  Color ToColor() const;
};

static_assert(sizeof(Color32) == 4, "pixels are packed RGBA bytes");

class Texture2D {
 public:
  // Largest side accepted, in pixels. 8192 x 8192 RGBA is 256 MiB, more than a phone gives one
  // texture; a larger size in data is corrupt or hostile and is refused before any allocation.
  static constexpr int kMaxSize = 8192;

  // width x height pixels of transparent black. A side outside [1, kMaxSize] throws
  // std::invalid_argument: check sizes that come from data first (IsValidSize).
  Texture2D(int width, int height);

  static constexpr bool IsValidSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxSize && height <= kMaxSize;
  }

  int Width() const { return _width; }
  int Height() const { return _height; }

  // Coordinates outside the texture are clamped to its edge (the engine's clamp mode).
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
  // Writes outside the texture are ignored.
  void SetPixel32(int x, int y, Color32 color);
  void SetPixel(int x, int y, Color color) { SetPixel32(x, y, Color32::From(color)); }

  // Width x height pixels, row after row from the bottom row up.
  const std::vector<Color32>& GetPixels32() const { return _pixels; }
  // Replaces every pixel; false (and nothing changed) unless there are exactly width x height.
  bool SetPixels32(std::vector<Color32> pixels);

  // Decodes a PNG or JPEG image into the texture, which takes the image's size. False, with the
  // texture unchanged, for bytes that are no such image or an image with a side over kMaxSize.
  bool LoadImage(std::span<const std::uint8_t> bytes);
  // The texture as a PNG file (RGBA, 8 bits per channel).
  std::vector<std::uint8_t> EncodeToPNG() const;

 private:
  int _width;
  int _height;
  std::vector<Color32> _pixels;
};

}  // namespace Platform
