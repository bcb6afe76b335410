// ImageExtensions: sprites, textures and render targets turned into standalone readable textures
// and PNG bytes, and textures rescaled or tinted.
//
//   std::shared_ptr<Platform::Texture2D> own = ImageExtensions::GetSpecificTexture(avatarSprite);
//   std::vector<std::uint8_t> png = ImageExtensions::GetBytes(own);   // throws when it cannot encode
//   auto reddish = ImageExtensions::Colorize(own, {1, 0.5f, 0.5f, 1});
//
// Textures are shared: "absent" is a null pointer. A texture in a compressed GPU format (or an
// unreadable one) is read back by drawing it into a temporary render target. Error lines go to
// the engine's log. Main-thread only (render targets).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/tools/RESCALE_MODE.h"
#include "platform/Math.h"
#include "platform/Rendering.h"

namespace Selvik::Tools::Extensions {

class ImageExtensions {
 public:
  ImageExtensions() = delete;

  // The pivot of the sprites made here.
  static constexpr Platform::Vector2 PIVOT{0.5f, 0.5f};

  // A texture holding exactly the sprite's pixels: the sprite's own texture when the sprite
  // covers all of it, else a new one. A texture in a PVRTC format is read back through a render
  // target when canDecompress, else refused with an error line. nullptr for no sprite, and
  // (without a log line) for an unreadable texture or a rectangle it does not hold.
  static std::shared_ptr<Platform::Texture2D> GetSpecificTexture(const std::shared_ptr<Platform::Sprite>& sprite,
                                                                 bool canDecompress = true);
  // PNG bytes; throws std::runtime_error "Problem with image. Go to the Console to get details."
  // when encoding gives nothing (the reason is in the log).
  static std::vector<std::uint8_t> GetBytes(const std::shared_ptr<Platform::Texture2D>& texture);
  // The PNG or JPEG image of the bytes; nullptr for no bytes, and with an error line giving the
  // reason for bytes that are no such image, damaged ones, or an image over the size caps
  // (Texture2D::IsValidSize, refused from its header).
  static std::shared_ptr<Platform::Texture2D> LoadTexture(std::span<const std::uint8_t> bytes);

  // Reads back through a render target: the sprite's rectangle, the whole texture, or a
  // rectangle of it. nullptr for no input, or (with an error line) an empty rectangle.
  static std::shared_ptr<Platform::Texture2D> DecompressTexture2D(const std::shared_ptr<Platform::Sprite>& sprite);
  static std::shared_ptr<Platform::Texture2D> DecompressTexture2D(const std::shared_ptr<Platform::Texture2D>& texture);
  static std::shared_ptr<Platform::Texture2D> DecompressTexture2D(const std::shared_ptr<Platform::Texture2D>& texture,
                                                                  Platform::Rect rect);
  // The whole texture of the sprite.
  static std::shared_ptr<Platform::Texture2D> DecompressFullTexture2D(const std::shared_ptr<Platform::Sprite>& sprite);
  // A new texture of the render target's size with its pixels; the active target is restored.
  static std::shared_ptr<Platform::Texture2D> GetTexture2D(const std::shared_ptr<Platform::RenderTexture>& renderTexture);

  // A new texture whose colour channels are multiplied by c, alpha kept. When the pixels cannot
  // be read, the reason is logged and the input comes back.
  static std::shared_ptr<Platform::Texture2D> Colorize(const std::shared_ptr<Platform::Texture2D>& texture,
                                                       Platform::Color c);
  // Resamples the texture in place by one factor (fits inside width x height for FIT, covers it
  // for COVER) and returns it. A target that gives no valid size leaves it as it is (logged).
  static std::shared_ptr<Platform::Texture2D> Rescale(const std::shared_ptr<Platform::Texture2D>& texture, int width,
                                                      int height, RESCALE_MODE mode = RESCALE_MODE::FIT);
  // Rescales the sprite's texture (shared with every sprite on it) and gives a new sprite over
  // the whole rescaled texture, pivot PIVOT.
  static std::shared_ptr<Platform::Sprite> Rescale(const std::shared_ptr<Platform::Sprite>& sprite, int width,
                                                   int height, RESCALE_MODE mode = RESCALE_MODE::FIT);
};

}  // namespace Selvik::Tools::Extensions
