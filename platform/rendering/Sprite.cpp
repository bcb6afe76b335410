/*
 * Makes sprites through one checked factory, which logs and returns nullptr for bad input instead
 * of throwing.
 */
#include "platform/rendering/Sprite.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/Log.h"

namespace Platform {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Platform::Rect rect, Vector2 pivot) {
  if (!texture) {
    Log::Error("[Sprite] A sprite needs a texture; none is made.");
    return nullptr;
  }
  const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                      std::isfinite(rect.height) && std::isfinite(pivot.x) && std::isfinite(pivot.y);
  // Finiteness is tested apart because a NaN x would pass these comparisons. Touching the edge is
  // allowed: in a texture 128 wide, x 64 with width 64 fits, width 65 does not.
  if (!finite || rect.x < 0 || rect.y < 0 || !(rect.width > 0) || !(rect.height > 0) ||
      rect.x + rect.width > static_cast<float>(texture->Width()) ||
      rect.y + rect.height > static_cast<float>(texture->Height())) {
    Log::Error(fmt::format("[Sprite] Rectangle ({}, {}, {}, {}) does not fit texture '{}' of {}x{}; no sprite is made.",
                           rect.x, rect.y, rect.width, rect.height, texture->Name(), texture->Width(),
                           texture->Height()));
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot));
}

}  // namespace Platform
