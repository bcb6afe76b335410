// Text: a UI graphic that shows a line or a paragraph of text (UTF-8) in a font size and colour,
// placed in its rectangle by an alignment, wrapped at the rectangle's width, bold or not, with an
// outline where it lies over the 3D scene.
//
//   auto* label = Platform::SceneObject::Create("Title", panel)->AddComponent<Platform::Text>();
//   label->SetText("Welcome");
//   label->SetFontSize(32);
//   label->SetAlignment(Platform::TextAnchor::MiddleCenter);
//   label->SetOutline({0.1f, 0.1f, 0.2f, 1}, 2);   // 2 units of dark outline
#pragma once

#include <string>
#include <utility>

#include "platform/ui/Graphic.h"

namespace Platform {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

enum class FontStyle { Normal, Bold };

class Text : public Graphic {
 public:
  static constexpr int kDefaultFontSize = 14;

  Text() = default;
  explicit Text(std::string text) : _text(std::move(text)) {}
  Text(const Text&) = default;

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  // Points, > 0; another value is refused with an error.
  int FontSize() const { return _fontSize; }
  void SetFontSize(int size);

  TextAnchor Alignment() const { return _alignment; }
  void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
  FontStyle GetFontStyle() const { return _fontStyle; }
  void SetFontStyle(FontStyle style) { _fontStyle = style; }
  // Lines longer than the rectangle's width break at spaces (true), or run over it.
  bool WrapsLines() const { return _wrapsLines; }
  void SetWrapsLines(bool wraps) { _wrapsLines = wraps; }
  // An outline of `width` UI units around the glyphs (0: none, the default); negative widths
  // count as 0.
  Color OutlineColor() const { return _outlineColor; }
  float OutlineWidth() const { return _outlineWidth; }
  void SetOutline(Color color, float width) {
    _outlineColor = color;
    _outlineWidth = width > 0 ? width : 0;
  }

 private:
  std::string _text;
  int _fontSize = kDefaultFontSize;
  TextAnchor _alignment = TextAnchor::UpperLeft;
  FontStyle _fontStyle = FontStyle::Normal;
  bool _wrapsLines = true;
  Color _outlineColor{0.1f, 0.1f, 0.15f, 1};
  float _outlineWidth = 0;
};

}  // namespace Platform
