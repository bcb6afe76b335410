/*
 * Rasterises glyphs on demand with SDL_ttf and packs them into one square single-channel texture.
 * Get looks a glyph up by code point, size and weight, and on a miss draws it into the CPU copy
 * _pixels at the pen position; Upload sends that copy to the GPU if it changed. Open must succeed
 * first, and new glyphs show only if Upload runs between Get and the draw. When the atlas is full,
 * Clear empties it and packing starts over.
 */
#include "platform/window/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace Platform::WindowDetail {
namespace {

// Glyphs are packed with a pixel of air around them, so bilinear sampling never bleeds.
constexpr int kPadding = 1;

}  // namespace

GlyphAtlas::~GlyphAtlas() {
  for (auto& [_, font] : _fonts) TTF_CloseFont(static_cast<TTF_Font*>(font));
  if (_texture) glDeleteTextures(1, &_texture);
  if (_ttfStarted) TTF_Quit();
}

std::string GlyphAtlas::FontPath(bool bold) {
  // Debian's fonts-dejavu-core; the truetype folder of other layouts as a fallback.
  const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char* folder : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                             "/usr/share/fonts/TTF/"}) {
    std::string path = std::string(folder) + name;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
  }
  // With no file found the first path is returned anyway, so that opening it fails and the error
  // can name it.
  return std::string("/usr/share/fonts/truetype/dejavu/") + name;
}

bool GlyphAtlas::Open(std::string& error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("the font library did not start: ") + TTF_GetError();
    return false;
  }
  _ttfStarted = true;
  // Opens both weights once at size 28, so a missing font fails here instead of showing up later
  // as blank text.
  for (bool bold : {false, true}) {
    if (!Font(28, bold)) {
      error = "font " + FontPath(bold) + " cannot be opened (install fonts-dejavu-core): " + TTF_GetError();
      return false;
    }
  }
  // Must come before Clear, which writes the white block into _pixels by index.
  _pixels.assign(static_cast<std::size_t>(kSize) * kSize, 0);
  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Coverage reads as white with that alpha: glyphs and plain quads tint alike.
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  Clear();
  return true;
}

void* GlyphAtlas::Font(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 4, 400);
  auto key = std::make_pair(pixelSize, bold);
  auto it = _fonts.find(key);
  if (it != _fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(FontPath(bold).c_str(), pixelSize);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  // A failed open is stored as null too, so the file is not tried again for that size and weight.
  _fonts.emplace(key, font);
  return font;
}

FontMetrics GlyphAtlas::Metrics(int pixelSize, bool bold) {
  auto* font = static_cast<TTF_Font*>(Font(pixelSize, bold));
  // Without a font the metrics are estimated: size 20 gives ascent 20, descent -5 and line skip
  // 25.
  if (!font) return {pixelSize, -pixelSize / 4, pixelSize * 5 / 4};
  return {TTF_FontAscent(font), TTF_FontDescent(font), TTF_FontLineSkip(font)};
}

void GlyphAtlas::Clear() {
  std::fill(_pixels.begin(), _pixels.end(), 0);
  _glyphs.clear();
  // The white block: 3 x 3 at the corner, sampled at its centre.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) _pixels[static_cast<std::size_t>(kWhiteY + y) * kSize + kWhiteX + x] = 255;
  // The pen starts one pixel clear of the white block, and a row height of 4 covers it, so the
  // next row begins at 5 or further down.
  _penX = 4;
  _penY = 0;
  _rowHeight = 4;
  _dirty = true;
}

Glyph GlyphAtlas::Get(char32_t codePoint, int pixelSize, bool bold) {
  static const Glyph kBlank{};
  pixelSize = std::clamp(pixelSize, 4, 400);
  // Made before any swap to "?", so a code point the font lacks gets a cached entry of its own.
  const Key key{codePoint, pixelSize, bold};
  if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
  auto* font = static_cast<TTF_Font*>(Font(pixelSize, bold));
  if (!font) return kBlank;
  Glyph glyph;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  // A code point the font lacks draws as its box glyph; beyond the font's range as "?".
  if (!TTF_GlyphIsProvided32(font, codePoint)) codePoint = U'?';
  if (TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance) == 0) glyph.advance = advance;
  SDL_Surface* surface = nullptr;
  // A space takes no room in the atlas, but its entry is still cached with the advance.
  if (codePoint != U' ' && maxX > minX) surface = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
  if (surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (rgba) {
      const int w = rgba->w, h = rgba->h;
      // Glyphs fill a row from left to right, and the next row starts below the tallest of them:
      // after a first row 33 pixels high it starts at 34.
      if (_penX + w + kPadding > kSize) {
        _penX = 0;
        _penY += _rowHeight + kPadding;
        _rowHeight = 0;
      }
      if (_penY + h + kPadding > kSize) {
        // Full: start again; the glyphs asked for from now on fill it anew.
        Clear();
      }
      // Read only now, because both the row change and Clear move the pen.
      glyph.x = _penX;
      glyph.y = _penY;
      glyph.width = w;
      glyph.height = h;
      // The surface is the whole line height: its top is the font's ascent above the baseline.
      glyph.bearingX = 0;
      glyph.bearingY = TTF_FontAscent(font);
      SDL_LockSurface(rgba);
      for (int row = 0; row < h; ++row) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgba->pixels) +
                                                                 static_cast<std::ptrdiff_t>(row) * rgba->pitch);
        std::uint8_t* dst = &_pixels[static_cast<std::size_t>(_penY + row) * kSize + _penX];
        // The top byte of an ARGB pixel is its alpha; the text is rendered in plain white, so
        // alpha alone carries the coverage.
        for (int col = 0; col < w; ++col) dst[col] = static_cast<std::uint8_t>(src[col] >> 24);
      }
      SDL_UnlockSurface(rgba);
      SDL_FreeSurface(rgba);
      _penX += w + kPadding;
      _rowHeight = std::max(_rowHeight, h);
      _dirty = true;
    }
  }
  // Stored after any Clear above, so the new glyph is not wiped with the old ones.
  return _glyphs.emplace(key, glyph).first->second;
}

void GlyphAtlas::Upload() {
  if (!_dirty || !_texture) return;
  glBindTexture(GL_TEXTURE_2D, _texture);
  // Rows are one byte per pixel with no padding between them; 4, GL's default, is put back for
  // other uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE, _pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  _dirty = false;
}

}  // namespace Platform::WindowDetail
