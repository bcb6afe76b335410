// GlyphAtlas: the glyphs of texts rendered once by SDL2_ttf (DejaVu Sans, regular and bold) into
// one 2048 x 2048 coverage texture that the UI renderer draws from. The atlas also holds a white
// block, so plain quads and text share one texture and one draw call.
//
//   GlyphAtlas atlas;
//   if (!atlas.Open(error)) ...                      // the font files are missing
//   Glyph g = atlas.Get(U'A', 40, false);     // 40 px regular
//   atlas.Upload();                                  // new glyphs to the GPU, once per frame
//
// Glyphs are keyed by code point, pixel size and weight. When the atlas is full it is cleared
// and filled again from the glyphs the next frames ask for (a frame whose glyphs alone overflow
// it draws the rest as blanks).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform::WindowDetail {

struct Glyph {
  // Atlas pixels; empty for glyphs with no ink (space).
  int x = 0, y = 0, width = 0, height = 0;
  // From the pen on the baseline to the bitmap's upper-left corner, pixels (y up).
  int bearingX = 0, bearingY = 0;
  int advance = 0;
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;  // negative, below the baseline
  int lineSkip = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kSize = 2048;

  GlyphAtlas() = default;
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Finds the fonts and makes the texture; false with the reason when a font cannot be opened.
  bool Open(std::string& error);
  Glyph Get(char32_t codePoint, int pixelSize, bool bold);
  FontMetrics Metrics(int pixelSize, bool bold);
  // Texture coordinates of the white block's centre.
  float WhiteU() const { return (kWhiteX + 1.0f) / kSize; }
  float WhiteV() const { return (kWhiteY + 1.0f) / kSize; }
  // Sends the glyphs added since the last upload.
  void Upload();
  GLuint TextureName() const { return _texture; }
  // Where the regular and bold fonts were found.
  static std::string FontPath(bool bold);

 private:
  static constexpr int kWhiteX = 0, kWhiteY = 0;
  struct Key {
    char32_t codePoint;
    int size;
    bool bold;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(k.codePoint) << 20) ^
                                        (static_cast<std::uint64_t>(k.size) << 1) ^ (k.bold ? 1 : 0));
    }
  };
  void* Font(int pixelSize, bool bold);  // TTF_Font*
  void Clear();

  std::map<std::pair<int, bool>, void*> _fonts;
  std::unordered_map<Key, Glyph, KeyHash> _glyphs;
  std::vector<std::uint8_t> _pixels;  // coverage, row 0 at the top
  GLuint _texture = 0;
  int _penX = 0, _penY = 0, _rowHeight = 0;
  bool _dirty = true;
  bool _ttfStarted = false;
};

}  // namespace Platform::WindowDetail
