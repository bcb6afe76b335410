// Sprite: a rectangle of a texture with a pivot, as UI images and 2D objects draw it.
//
//   auto sprite = Platform::Sprite::Create(atlas, {0, 0, 64, 64}, {0.5f, 0.5f});
//   if (!sprite) return;                    // the rectangle did not fit the texture (logged)
//   Platform::Rect area = sprite->Rect();   // pixels of the texture, from its bottom-left
//
// The sprite shares its texture: a change of the texture's pixels shows through it. The
// rectangle is checked against the texture when the sprite is made; a texture resized later may
// no longer hold it, so readers check again.
#pragma once

#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/Reflectable.h"
#include "platform/rendering/Texture2D.h"

namespace Platform {

class Sprite : public Reflectable {
 public:
  // A sprite over rect (pixels) of texture, pivot normalised to the rectangle ((0.5, 0.5): its
  // centre). nullptr, with an error line, for no texture or a rectangle that is empty, not
  // finite or not wholly inside the texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Platform::Rect rect,
                                        Vector2 pivot = {0.5f, 0.5f});

  const std::shared_ptr<Texture2D>& Texture() const { return _texture; }
  Platform::Rect Rect() const { return _rect; }
  Vector2 Pivot() const { return _pivot; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

 private:
  Sprite(std::shared_ptr<Texture2D> texture, Platform::Rect rect, Vector2 pivot)
      : _texture(std::move(texture)), _rect(rect), _pivot(pivot) {}

  std::shared_ptr<Texture2D> _texture;
  Platform::Rect _rect;
  Vector2 _pivot;
  std::string _name;
};

}  // namespace Platform
