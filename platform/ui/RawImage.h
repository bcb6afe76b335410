// RawImage: a UI graphic that draws a whole texture (or a part of it) over its rectangle, tinted
// by its colour: a picture loaded at run time, or a render texture a camera draws into (the
// skin previews of the shop and the popups).
//
//   auto preview = std::make_shared<Platform::RenderTexture>(256, 256, 16);
//   previewCamera->SetTargetTexture(preview);
//   image->SetTexture(preview);   // shows what the camera drew, each frame
#pragma once

#include <memory>
#include <utility>
#include <variant>

#include "platform/Math.h"
#include "platform/rendering/RenderTexture.h"
#include "platform/rendering/Texture2D.h"
#include "platform/ui/Graphic.h"

namespace Platform {

class RawImage : public Graphic {
 public:
  using TexturePtr = std::variant<std::shared_ptr<Texture2D>, std::shared_ptr<RenderTexture>>;

  RawImage() = default;
  RawImage(const RawImage&) = default;

  const TexturePtr& Texture() const { return _texture; }
  void SetTexture(std::shared_ptr<Texture2D> texture) { _texture = std::move(texture); }
  void SetTexture(std::shared_ptr<RenderTexture> texture) { _texture = std::move(texture); }
  // The part of the texture shown, in normalised coordinates (default the whole of it).
  Platform::Rect UvRect() const { return _uvRect; }
  void SetUvRect(Platform::Rect rect) { _uvRect = rect; }

 private:
  TexturePtr _texture;
  Platform::Rect _uvRect{0, 0, 1, 1};
};

}  // namespace Platform
