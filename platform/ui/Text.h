// Text: a UI graphic that shows a line or a paragraph of text (UTF-8) in a font size and colour.
//
//   auto* label = Platform::SceneObject::Create("Title", panel)->AddComponent<Platform::Text>();
//   label->SetText("Welcome");
//   label->SetFontSize(32);
#pragma once

#include <string>
#include <utility>

#include "platform/ui/Graphic.h"

namespace Platform {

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

 private:
  std::string _text;
  int _fontSize = kDefaultFontSize;
};

}  // namespace Platform
