/*
 * Gets pixels out of textures by two routes: a direct copy with GetPixels32, or a draw into a
 * temporary render target that is then read back. GetSpecificTexture chooses between them from the
 * name of the texture's format, and the DecompressTexture2D overloads differ only in the rectangle
 * they hand to ReadBack. Reading back goes through the active render target, which is shared
 * state, so ReadBack and GetTexture2D both make their target active and put the earlier one back
 * afterwards. Absent input ends as a null pointer, except in GetBytes, which throws. Colorize
 * builds a new texture, while Rescale changes the one it is given.
 */
#include "core/tools/ImageExtensions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "platform/Log.h"

namespace Selvik::Tools::Extensions {

using Platform::Color;
using Platform::Color32;
using Platform::Rect;
using Platform::RenderTexture;
using Platform::Sprite;
using Platform::Texture2D;

namespace {

// A coordinate or size truncated to whole pixels, kept in int range (NaN counts as 0).
int Whole(float value) {
  // NaN is the one value unequal to itself. It has to be caught here, because clamp would let it
  // through and converting it to int is undefined.
  if (!(value == value)) return 0;
  // The bound of 1e9 lies inside int's range, so the cast is defined for infinities too. It drops
  // the fraction towards zero: 12.9 gives 12.
  return static_cast<int>(std::clamp(value, -1e9f, 1e9f));
}

// Restores the active render target and gives the temporary back, also when reading throws.
class TemporaryTarget {
 public:
  // The earlier target is recorded in the initialiser list, before the body replaces it; the other
  // way round the temporary would be saved as the target to restore.
  explicit TemporaryTarget(std::shared_ptr<RenderTexture> target)
      : _target(std::move(target)), _previous(RenderTexture::Active()) {
    RenderTexture::SetActive(_target);
  }
  // The earlier target becomes active first, so the temporary is not put back while this object
  // still has it active.
  ~TemporaryTarget() {
    RenderTexture::SetActive(_previous);
    RenderTexture::ReleaseTemporary(_target);
  }
  // A copy would release the same temporary twice.
  TemporaryTarget(const TemporaryTarget&) = delete;
  TemporaryTarget& operator=(const TemporaryTarget&) = delete;

 private:
  std::shared_ptr<RenderTexture> _target;
  std::shared_ptr<RenderTexture> _previous;
};

// Draws the whole source into a temporary target of its size, without depth buffer and in linear
// colour space, and reads the rectangle back into a new texture.
std::shared_ptr<Texture2D> ReadBack(const Texture2D& source, Rect rect) {
  // Each number is truncated on its own: x 10.6 with width 20.9 reads 20 columns starting at
  // column 10.
  const int x = Whole(rect.x), y = Whole(rect.y), width = Whole(rect.width), height = Whole(rect.height);
  // Checked before a temporary target is taken, so a refusal has nothing to give back.
  if (!Texture2D::IsValidSize(width, height)) {
    Platform::Log::Error(fmt::format(
        "[ImageExtensions] Cannot read back {}x{} pixels of '{}': a side is 1 to {} pixels, {} pixels in all at most.",
        width, height, source.Name(), Texture2D::kMaxSize, Texture2D::kMaxPixels));
    return nullptr;
  }
  // The target has the size of the whole source, not of the rectangle, so the rectangle's
  // coordinates hold in it without any shift.
  auto target = RenderTexture::GetTemporary(source.Width(), source.Height(), 0, Platform::RenderTextureFormat::Default,
                                            Platform::RenderTextureReadWrite::Linear);
  if (!target) return nullptr;
  Platform::Graphics::Blit(source, *target);
  TemporaryTarget active(target);
  auto result = std::make_shared<Texture2D>(width, height);
  // ReadPixels is given no source: it reads the active target, which `active` has set and keeps
  // set until the return.
  result->ReadPixels(Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height)},
                     0, 0);
  return result;
}

}  // namespace

// A sprite that covers its whole texture gets that same shared object back, so an in-place change
// to the result, such as Rescale, also changes the sprite's texture.
std::shared_ptr<Texture2D> ImageExtensions::GetSpecificTexture(const std::shared_ptr<Sprite>& sprite, bool canDecompress) {
  if (!sprite || !sprite->Texture()) return nullptr;
  const std::shared_ptr<Texture2D>& texture = sprite->Texture();
  const Rect rect = sprite->Rect();
  // The sprite is its whole texture only when the whole rectangle matches, not the width alone.
  if (rect == Rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}) return texture;

  const int width = Whole(rect.width), height = Whole(rect.height);
  // Ends without a log line, before ReadBack would report the same size as an error.
  if (!Texture2D::IsValidSize(width, height)) return nullptr;

  // The test is on the format's name, so it takes in each variant whose name contains PVRTC. Other
  // formats go on to GetPixels32, where an exception gives nullptr.
  if (std::string_view(Platform::TextureFormatName(texture->Format())).find("PVRTC") != std::string_view::npos) {
    if (!canDecompress) {
      Platform::Log::Error("Sprite's texture '" + texture->Name() + "' is compressed!");
      return nullptr;
    }
    // Turns an exception from the read-back into a log line and nullptr, so callers have one way
    // to see failure.
    try {
      return DecompressTexture2D(sprite);
    } catch (const std::exception& error) {
      Platform::Log::Error(error.what());
      return nullptr;
    }
  }

  try {
    auto result = std::make_shared<Texture2D>(width, height);
    result->SetPixels32(texture->GetPixels32(Whole(rect.x), Whole(rect.y), width, height));
    return result;
  } catch (const std::exception&) {
    // Unreadable texture, or a rectangle the texture no longer holds: no texture, quietly.
    return nullptr;
  }
}

std::vector<std::uint8_t> ImageExtensions::GetBytes(const std::shared_ptr<Texture2D>& texture) {
  // Stays empty both for a missing texture and for an encoding that gives nothing, so one check
  // below covers the two cases.
  std::vector<std::uint8_t> png;
  if (texture)
    png = texture->EncodeToPNG();
  else
    Platform::Log::Error("[ImageExtensions] GetBytes has no texture to encode.");
  if (png.empty()) throw std::runtime_error("Problem with image. Go to the Console to get details.");
  return png;
}

std::shared_ptr<Texture2D> ImageExtensions::LoadTexture(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  // The 2 x 2 size is only a start: LoadImage puts the decoded picture into this object. On
  // failure the object is dropped.
  auto texture = std::make_shared<Texture2D>(2, 2);
  std::string error;
  if (!texture->LoadImage(bytes, error)) {
    Platform::Log::Error(fmt::format("[ImageExtensions] LoadTexture: {} bytes give no texture: {}.", bytes.size(), error));
    return nullptr;
  }
  return texture;
}

std::shared_ptr<Texture2D> ImageExtensions::DecompressTexture2D(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite || !sprite->Texture()) return nullptr;
  return ReadBack(*sprite->Texture(), sprite->Rect());
}

std::shared_ptr<Texture2D> ImageExtensions::DecompressTexture2D(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return nullptr;
  return ReadBack(*texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())});
}

std::shared_ptr<Texture2D> ImageExtensions::DecompressTexture2D(const std::shared_ptr<Texture2D>& texture, Rect rect) {
  if (!texture) return nullptr;
  return ReadBack(*texture, rect);
}

// Ignores the sprite's rectangle: a sprite cut from an atlas gives the whole atlas. A sprite
// without a texture passes null on, and the overload answers nullptr.
std::shared_ptr<Texture2D> ImageExtensions::DecompressFullTexture2D(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite) return nullptr;
  return DecompressTexture2D(sprite->Texture());
}

std::shared_ptr<Texture2D> ImageExtensions::GetTexture2D(const std::shared_ptr<RenderTexture>& renderTexture) {
  if (!renderTexture) return nullptr;
  const std::shared_ptr<RenderTexture> previous = RenderTexture::Active();
  // Has to come before ReadPixels, which reads whatever target is active.
  RenderTexture::SetActive(renderTexture);
  auto texture = std::make_shared<Texture2D>(renderTexture->Width(), renderTexture->Height());
  texture->ReadPixels({0, 0, static_cast<float>(renderTexture->Width()), static_cast<float>(renderTexture->Height())},
                      0, 0);
  RenderTexture::SetActive(previous);
  return texture;
}

std::shared_ptr<Texture2D> ImageExtensions::Colorize(const std::shared_ptr<Texture2D>& texture, Color c) {
  if (!texture) return nullptr;
  try {
    std::vector<Color32> pixels = texture->GetPixels32(0, 0, texture->Width(), texture->Height());
    // The tint (1, 0.5, 0.5, 1) keeps red and halves green and blue. The alpha of c has no effect.
    for (Color32& pixel : pixels) {
      const Color color = pixel.ToColor();
      const std::uint8_t alpha = pixel.a;
      pixel = Color32::From({color.r * c.r, color.g * c.g, color.b * c.b, color.a});
      pixel.a = alpha;  // exactly as it was, with no trip through floats
    }
    auto result = std::make_shared<Texture2D>(texture->Width(), texture->Height());
    result->SetPixels32(std::move(pixels));
    return result;
  } catch (const std::exception& error) {
    Platform::Log::Error(error.what());
    // The input itself comes back, not null; a caller that must know whether tinting worked can
    // compare the two pointers.
    return texture;
  }
}

std::shared_ptr<Texture2D> ImageExtensions::Rescale(const std::shared_ptr<Texture2D>& texture, int width, int height,
                                                    RESCALE_MODE mode) {
  if (!texture) return nullptr;
  const double byWidth = static_cast<double>(width) / texture->Width();
  const double byHeight = static_cast<double>(height) / texture->Height();
  // For a 200 x 100 texture and a 100 x 100 target the ratios are 0.5 and 1. FIT takes 0.5 and
  // gives 100 x 50; COVER takes 1 and gives 200 x 100.
  const double factor = mode == RESCALE_MODE::COVER ? std::max(byWidth, byHeight) : std::min(byWidth, byHeight);
  const double newWidth = std::trunc(texture->Width() * factor);
  const double newHeight = std::trunc(texture->Height() * factor);
  // In doubles first: the factor may be far beyond what an int holds.
  if (!(newWidth >= 1 && newHeight >= 1 && newWidth <= Texture2D::kMaxSize && newHeight <= Texture2D::kMaxSize) ||
      !Texture2D::IsValidSize(static_cast<int>(newWidth), static_cast<int>(newHeight))) {
    Platform::Log::Error(fmt::format("[ImageExtensions] Rescaling '{}' of {}x{} to {}x{} gives no valid size (1 to {} a "
                                     "side, {} pixels in all); it keeps its size.",
                                     texture->Name(), texture->Width(), texture->Height(), width, height,
                                     Texture2D::kMaxSize, Texture2D::kMaxPixels));
    // Success and refusal return the same pointer, so only the size tells them apart.
    return texture;
  }
  texture->Resize(static_cast<int>(newWidth), static_cast<int>(newHeight));
  return texture;
}

std::shared_ptr<Sprite> ImageExtensions::Rescale(const std::shared_ptr<Sprite>& sprite, int width, int height,
                                                 RESCALE_MODE mode) {
  if (!sprite || !sprite->Texture()) return nullptr;
  // The texture was checked above, so this call does not return null. If the rescaling is refused,
  // the new sprite still spans the whole texture, not the old sprite's rectangle.
  std::shared_ptr<Texture2D> texture = Rescale(sprite->Texture(), width, height, mode);
  // Over the texture's real size: a FIT result is smaller than width x height on one side.
  return Sprite::Create(texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())},
                        PIVOT);
}

}  // namespace Selvik::Tools::Extensions
