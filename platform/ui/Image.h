// Image: a UI graphic that draws a sprite over its rectangle, tinted by its colour; without a
// sprite it is a plain rectangle of its colour (a background, a hit area).
//
//   auto* icon = Platform::SceneObject::Create("Icon", panel)->AddComponent<Platform::Image>();
//   icon->SetSprite(Platform::Sprite::Create(atlas, {0, 0, 64, 64}));
//   icon->SetColor({1, 1, 1, 0.5f});
//   panel->SetCornerRadius(24); panel->SetDropShadow(true);   // a rounded panel
#pragma once

#include <memory>
#include <utility>

#include "platform/rendering/Sprite.h"
#include "platform/ui/Graphic.h"

namespace Platform {

class Image : public Graphic {
 public:
  Image() = default;
  Image(const Image&) = default;

  // Shared with whoever else draws it; may be none.
  const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }

  // Rounded corners of this radius in UI units (0: square), clamped by the renderer to half the
  // shorter side.
  float CornerRadius() const { return _cornerRadius; }
  void SetCornerRadius(float radius) { _cornerRadius = radius > 0 ? radius : 0; }
  // A soft shadow under the rectangle (panels, big buttons).
  bool DropShadow() const { return _dropShadow; }
  void SetDropShadow(bool shadow) { _dropShadow = shadow; }

 private:
  std::shared_ptr<Sprite> _sprite;
  float _cornerRadius = 0;
  bool _dropShadow = false;
};

}  // namespace Platform
