/*
 * Turns the scene's canvases into textured quads and draws them in batches, either over the screen
 * or inside a camera's view. DrawOverlay and DrawWorld both run BuildCanvases, which walks each
 * chosen root canvas with Visit; Visit hands graphics to the Emit methods, and these end in
 * PushQuad, which fills the shared vertex and batch lists. Flush then uploads the lists and issues
 * the draw calls. Opacity travels down the walk as an argument, while the clip rectangle, the
 * pressed part and the edge softness are members. Create must succeed before either draw.
 */
#include "platform/window/UiRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <variant>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/UI.h"
#include "platform/window/ShaderSources.h"

namespace Platform::WindowDetail {
namespace {

using Clock = std::chrono::steady_clock;

// Red goes in the low byte, so on a little-endian machine the bytes lie in memory as r, g, b, a,
// the order the colour attribute reads. Bytes 255, 0, 0, 255 pack to 0xFF0000FF.
std::uint32_t Pack(Color c) {
  const Color32 p = Color32::From(c);
  return static_cast<std::uint32_t>(p.r) | static_cast<std::uint32_t>(p.g) << 8 |
         static_cast<std::uint32_t>(p.b) << 16 | static_cast<std::uint32_t>(p.a) << 24;
}

// The next code point of UTF-8 text; a broken sequence reads as U+FFFD and moves one byte.
char32_t NextCodePoint(const std::string& text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // The lead byte's high bits give the sequence length. A continuation byte (10xxxxxx) or a lead
  // of 0xF8 and above matches no pattern and gets 0.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  // The size check comes before the loop below, so a sequence cut off by the end of the text is
  // never read past it.
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const unsigned char c = byte(i + k);
    // Moving a single byte lets a good character after a broken lead survive: C3 41 reads as
    // U+FFFD and then 'A'.
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += length;
  return cp;
}

std::vector<char32_t> Decode(const std::string& text) {
  std::vector<char32_t> out;
  // A code point takes at least one byte, so the byte count is enough room and the vector never
  // regrows.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, i));
  return out;
}

// An object counts as under itself, so a pressed control's own graphics match as well as its
// descendants'.
bool Under(const SceneObject* object, const SceneObject* root) {
  for (const SceneObject* o = object; o; o = o->Parent())
    if (o == root) return true;
  return false;
}

// The graphic's rectangle in world space (screen pixels for an overlay canvas).
bool QuadOf(const Graphic& graphic, Vector3 (&corners)[4]) {
  const RectTransform* rect = graphic.GetRectTransform();
  if (!rect) return false;
  // The code that uses the corners counts on their order: 0 to 3 runs along the width and 0 to 1
  // up the height, so they go lower-left, upper-left, upper-right, lower-right.
  const auto world = rect->GetWorldCorners();
  for (int i = 0; i < 4; ++i) corners[i] = world[i];
  return true;
}

// The input field whose shown text this is, while it has the focus.
const InputField* EditingField(const Text& text) {
  const SceneObject* owner = text.Owner();
  // The search starts at the parent and passes over fields that show some other text, such as one
  // whose placeholder this is. The first field that does show it decides, focused or not.
  for (const SceneObject* o = owner ? owner->Parent() : nullptr; o; o = o->Parent())
    if (const auto* field = o->GetComponent<InputField>(); field && field->TextComponent() == &text)
      return field->IsFocused() ? field : nullptr;
  return nullptr;
}

// The part of a held control that shows the press.
const SceneObject* PressedPart(const SceneObject* pressed) {
  if (!pressed) return nullptr;
  // Null means that nothing shrinks or darkens: a press on an input field places the caret, and
  // its text should stay put.
  if (pressed->GetComponent<InputField>()) return nullptr;
  // A slider shrinking under a drag would move its track: only its handle shows the hold.
  if (const auto* slider = pressed->GetComponent<Slider>()) {
    const RectTransform* handle = slider->HandleRect();
    return handle ? handle->Owner() : nullptr;
  }
  return pressed;
}

}  // namespace

bool UiRenderer::Create(GpuResources& resources, std::string& error) {
  // Kept as a bare pointer and used by the image methods later, so the resources must outlive this
  // renderer.
  _resources = &resources;
  if (!_atlas.Open(error)) return false;
  if (!_program.Build("ui", ShaderSources::kUiVertex, ShaderSources::kUiFragment, error)) return false;
  // Attribute pointers are recorded in the vertex array and take the vertex buffer bound at that
  // moment, so the buffer has to be created before the calls below.
  _buffer.Create();
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales each byte from 0..255 to 0..1, so the shader receives the packed colour as an
  // ordinary vec4.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, shapeX)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, radius)));
  glBindVertexArray(0);
  return true;
}

// Corner order is that of QuadOf. Radius and softness are in the same units as the quad's corners;
// a softness of 0 turns the corner cut off in the shader.
void UiRenderer::PushQuad(GLuint texture, const Quad& quad, Rect uv, std::uint32_t rgba, float radius, float softness) {
  // An empty rectangle stands for "no clip" in a batch. It can't be mistaken for a mask that hides
  // everything, because Visit returns before drawing under such a mask.
  const Rect clip = _clipped ? _clip : Rect{};
  // Only the last batch is compared: joining an earlier one with the same texture would draw this
  // quad below things emitted before it.
  if (_batches.empty() || _batches.back().texture != texture || _batches.back().clip != clip)
    _batches.push_back({texture, _vertices.size(), 0, clip});
  // Measured along the sides and not from x and y, so a rotated or tilted quad still gets its true
  // size.
  const float halfWidth = (quad.corners[3] - quad.corners[0]).Magnitude() * 0.5f;
  const float halfHeight = (quad.corners[1] - quad.corners[0]).Magnitude() * 0.5f;
  const float us[4] = {uv.x, uv.x, uv.x + uv.width, uv.x + uv.width};
  const float vs[4] = {uv.y, uv.y + uv.height, uv.y + uv.height, uv.y};
  const float sx[4] = {-halfWidth, -halfWidth, halfWidth, halfWidth};
  const float sy[4] = {-halfHeight, halfHeight, halfHeight, -halfHeight};
  // Two triangles, 0-1-2 and 0-2-3, share the diagonal from lower left to upper right.
  for (int k : {0, 1, 2, 0, 2, 3}) {
    const Vector3 p = quad.corners[k];
    _vertices.push_back({p.x, p.y, p.z, us[k], vs[k], rgba, sx[k], sy[k], halfWidth, halfHeight, radius, softness});
  }
  _batches.back().count += 6;
}

void UiRenderer::EmitImage(const Image& image, const Quad& quad, Color color, float unitScale) {
  const float radius = image.CornerRadius() * unitScale;
  if (image.DropShadow()) {
    // A soft shadow a little larger than the panel and lower, under it.
    const Vector3 right = (quad.corners[3] - quad.corners[0]).Normalized();
    const Vector3 up = (quad.corners[1] - quad.corners[0]).Normalized();
    // At unitScale 2 the shadow grows by 20 and drops by 12, so its lower edge moves down 32 and
    // its upper edge up 8.
    const float grow = 10 * unitScale, drop = 6 * unitScale;
    Quad shadow = quad;
    shadow.corners[0] = quad.corners[0] - right * grow - up * (grow + drop);
    shadow.corners[1] = quad.corners[1] - right * grow + up * (grow - drop);
    shadow.corners[2] = quad.corners[2] + right * grow + up * (grow - drop);
    shadow.corners[3] = quad.corners[3] + right * grow - up * (grow + drop);
    // Pushed before the panel so that the panel covers it. The uv rectangle has no size, so the
    // whole quad samples one white texel and shows the vertex colour alone. The alpha follows the
    // panel's, so both fade together.
    PushQuad(_atlas.TextureName(), shadow, {_atlas.WhiteU(), _atlas.WhiteV(), 0, 0},
             Pack({0.05f, 0.05f, 0.15f, 0.28f * color.a}), radius + grow, 2 * grow);
  }
  const std::shared_ptr<Sprite>& sprite = image.GetSprite();
  if (sprite && sprite->Texture()) {
    const Texture2D& texture = *sprite->Texture();
    const Rect r = sprite->Rect();
    const float w = static_cast<float>(texture.Width()), h = static_cast<float>(texture.Height());
    // The sprite's rectangle is in texture pixels and is divided into 0..1: x = 128 and width 64
    // in a 256-wide texture give u = 0.5 and a span of 0.25. Square images pass softness 0 and
    // keep hard edges.
    PushQuad(_resources->Texture(texture), quad, {r.x / w, r.y / h, r.width / w, r.height / h}, Pack(color), radius,
             radius > 0 ? _softness : 0);
    return;
  }
  // A plain panel samples the glyph atlas's white texel and not a texture of its own, so panels
  // and texts that follow each other can share a batch.
  PushQuad(_atlas.TextureName(), quad, {_atlas.WhiteU(), _atlas.WhiteV(), 0, 0}, Pack(color), radius,
           radius > 0 ? _softness : 0);
}

void UiRenderer::EmitRawImage(const RawImage& image, const Quad& quad, Color color) {
  GLuint texture = 0;
  if (const auto* picture = std::get_if<std::shared_ptr<Texture2D>>(&image.Texture()); picture && *picture)
    texture = _resources->Texture(**picture);
  else if (const auto* target = std::get_if<std::shared_ptr<RenderTexture>>(&image.Texture()); target && *target)
    texture = _resources->Target(**target).color;
  // A missing picture or a null pointer in either alternative ends up here, so the image shows as
  // a plain rectangle in its tint.
  if (!texture) texture = _resources->White();
  PushQuad(texture, quad, image.UvRect(), Pack(color), 0, 0);
}

void UiRenderer::EmitText(const Text& text, const Quad& quad, Color color, float rasterScale) {
  const RectTransform* rect = text.GetRectTransform();
  if (!rect || text.GetText().empty()) return;
  const Rect local = rect->Rect();
  // Written as a negated comparison so that a NaN size is turned away too.
  if (!(local.width > 0) || !(local.height > 0)) return;
  const bool bold = text.GetFontStyle() == FontStyle::Bold;
  // Glyphs are rasterised at the size they appear: a font size of 20 at a scale of 1.5 asks for 30
  // pixels. The limits keep extreme scales from asking for unusable or huge glyphs.
  const int pixelSize = std::clamp(static_cast<int>(std::lround(text.FontSize() * rasterScale)), 4, 400);
  const FontMetrics metrics = _atlas.Metrics(pixelSize, bold);
  const float width = local.width * rasterScale, height = local.height * rasterScale;
  // A rectangle scaled to nothing shows nothing (and must not divide by zero below).
  if (!(width > 0.01f) || !(height > 0.01f)) return;
  // Raster pixels to world: along the rectangle's sides.
  const Vector3 origin = quad.corners[0];
  // ex and ey are the world steps of one raster pixel. Layout below is done in flat pixels from
  // the lower-left corner and goes through them at the end, so rotated and tilted texts need no
  // case of their own.
  const Vector3 ex = (quad.corners[3] - quad.corners[0]) * (1 / width);
  const Vector3 ey = (quad.corners[1] - quad.corners[0]) * (1 / height);

  // Lines: the text's own breaks, then words that pass the width go to the next line.
  const std::vector<char32_t> codePoints = Decode(text.GetText());
  auto advance = [&](char32_t c) { return static_cast<float>(_atlas.Get(c, pixelSize, bold).advance); };
  std::vector<std::vector<char32_t>> lines(1);
  std::vector<float> lineWidths(1, 0);
  std::size_t i = 0;
  while (i < codePoints.size()) {
    if (codePoints[i] == U'\n') {
      lines.emplace_back();
      lineWidths.push_back(0);
      ++i;
      continue;
    }
    // The next word with the spaces before it.
    std::size_t end = i;
    float wordWidth = 0;
    while (end < codePoints.size() && codePoints[end] == U' ') wordWidth += advance(codePoints[end++]);
    while (end < codePoints.size() && codePoints[end] != U' ' && codePoints[end] != U'\n')
      wordWidth += advance(codePoints[end++]);
    // The half pixel of slack keeps rounding from wrapping a line that just fits: at width 100, a
    // line of 70 takes a word of 30 but not one of 35. A word longer than the rectangle is never
    // split; on an empty line it is placed whole and sticks out.
    if (text.WrapsLines() && !lines.back().empty() && lineWidths.back() + wordWidth > width + 0.5f) {
      lines.emplace_back();
      lineWidths.push_back(0);
      while (i < end && codePoints[i] == U' ') ++i;  // a wrapped line starts at its word
      wordWidth = 0;
      // The width is measured again because the skipped spaces were part of it and would push
      // centred and right-aligned lines off.
      for (std::size_t k = i; k < end; ++k) wordWidth += advance(codePoints[k]);
    }
    lines.back().insert(lines.back().end(), codePoints.begin() + static_cast<std::ptrdiff_t>(i),
                        codePoints.begin() + static_cast<std::ptrdiff_t>(end));
    lineWidths.back() += wordWidth;
    i = end;
  }

  const int anchor = static_cast<int>(text.Alignment());
  // The alignment counts row by row, three columns to a row: 5 gives column 2 and row 1, right and
  // middle.
  const int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // Descent is subtracted, so it counts as negative below the baseline. Two lines with line skip
  // 24, ascent 18 and descent -6 make 24 + 18 + 6 = 48. In a rectangle 100 high the middle row
  // then puts the top at (100 + 48) / 2 = 74, with y growing upwards.
  const float blockHeight = static_cast<float>(metrics.lineSkip) * (lines.size() - 1) + metrics.ascent - metrics.descent;
  const float blockTop = row == 0 ? height : row == 1 ? (height + blockHeight) / 2 : blockHeight;
  const float outline = text.OutlineWidth() * rasterScale;
  // The outline's alpha is multiplied by the text's, so it fades out along with the letters.
  const std::uint32_t outlineColor = Pack({text.OutlineColor().r, text.OutlineColor().g, text.OutlineColor().b,
                                           text.OutlineColor().a * color.a});
  const std::uint32_t rgba = Pack(color);

  struct Placed {
    Quad quad;
    Rect uv;
  };
  // Glyphs are placed first and pushed later, because the outline copies of the whole text have to
  // go below the first letter.
  std::vector<Placed> glyphs;
  const float inv = 1.0f / GlyphAtlas::kSize;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    // With a block top of 74, ascent 18 and line skip 24, the baselines fall at 56 and 32.
    const float baseline = blockTop - metrics.ascent - static_cast<float>(l * metrics.lineSkip);
    float pen = column == 0 ? 0 : column == 1 ? (width - lineWidths[l]) / 2 : width - lineWidths[l];
    for (char32_t c : lines[l]) {
      const Glyph g = _atlas.Get(c, pixelSize, bold);
      // Characters without a picture, such as spaces, make no quad but still move the pen.
      if (g.width > 0) {
        // The rounding puts glyph edges on whole raster pixels so the letters stay sharp. The pen
        // itself isn't rounded, so no error builds up along the line.
        const float x0 = std::round(pen) + g.bearingX, x1 = x0 + g.width;
        const float y1 = std::round(baseline) + g.bearingY, y0 = y1 - g.height;
        Placed p;
        p.quad.corners[0] = origin + ex * x0 + ey * y0;
        p.quad.corners[1] = origin + ex * x0 + ey * y1;
        p.quad.corners[2] = origin + ex * x1 + ey * y1;
        p.quad.corners[3] = origin + ex * x1 + ey * y0;
        // Atlas rows run from the top: the glyph's top row is at g.y.
        p.uv = {g.x * inv, (g.y + g.height) * inv, g.width * inv, -g.height * inv};
        glyphs.push_back(p);
      }
      pen += static_cast<float>(g.advance);
    }
  }
  const GLuint atlas = _atlas.TextureName();
  if (outline > 0) {
    // Eight copies around each glyph, under all the glyphs.
    const float d = outline, k = outline * 0.7071f;
    // k is the distance divided by the square root of two, so diagonal copies lie as far out as
    // straight ones: an outline of 2 gives offsets of 1.41 on both axes.
    const Vector2 offsets[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
    for (const Placed& p : glyphs)
      for (Vector2 o : offsets) {
        Quad q = p.quad;
        for (Vector3& corner : q.corners) corner = corner + ex * o.x + ey * o.y;
        PushQuad(atlas, q, p.uv, outlineColor, 0, 0);
      }
  }
  for (const Placed& p : glyphs) PushQuad(atlas, p.quad, p.uv, rgba, 0, 0);
}

float UiRenderer::Advance(char32_t codePoint, int pixelSize, bool bold) {
  return static_cast<float>(_atlas.Get(codePoint, pixelSize, bold).advance);
}

// Pushes the selection box, then the text, then the caret, so the letters stay readable over the
// selection and the caret lies on top.
void UiRenderer::EmitInputField(const InputField& field, const Text& text, const Quad& quad, Color color,
                                float rasterScale) {
  // The text's rectangle can't be null here: Visit has already built the quad from it.
  const Rect local = text.GetRectTransform()->Rect();
  const float width = local.width * rasterScale, height = local.height * rasterScale;
  if (!(width > 0.01f) || !(height > 0.01f)) return;
  // The one line as EmitText lays it: pen positions of every character boundary, raster pixels.
  const bool bold = text.GetFontStyle() == FontStyle::Bold;
  // Size, weight and alignment have to be worked out just as in EmitText, or the caret would drift
  // away from the letters.
  const int pixelSize = std::clamp(static_cast<int>(std::lround(text.FontSize() * rasterScale)), 4, 400);
  const FontMetrics metrics = _atlas.Metrics(pixelSize, bold);
  const std::vector<char32_t> codePoints = Decode(text.GetText());
  // Holds one more entry than there are characters: three characters of advance 10 give 0, 10, 20,
  // 30, and the last entry is both the line's width and the caret's place at the end.
  std::vector<float> pens(1, 0);
  for (char32_t c : codePoints) pens.push_back(pens.back() + static_cast<float>(_atlas.Get(c, pixelSize, bold).advance));
  const int anchor = static_cast<int>(text.Alignment());
  const int column = anchor % 3, row = anchor / 3;
  const float lineWidth = pens.back();
  const float start = column == 0 ? 0 : column == 1 ? (width - lineWidth) / 2 : width - lineWidth;
  const float lineHeight = static_cast<float>(metrics.ascent - metrics.descent);
  const float top = row == 0 ? height : row == 1 ? (height + lineHeight) / 2 : lineHeight;
  const float bottom = top - lineHeight;
  // Positions count code points, not bytes. The clamp keeps a position left over from a longer
  // text inside the list, and the rounding matches the glyphs'.
  const auto penAt = [&](int position) {
    return std::round(start + pens[static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(codePoints.size())))]);
  };
  const Vector3 origin = quad.corners[0];
  const Vector3 ex = (quad.corners[3] - quad.corners[0]) * (1 / width);
  const Vector3 ey = (quad.corners[1] - quad.corners[0]) * (1 / height);
  const auto box = [&](float x0, float x1) {
    Quad q;
    q.corners[0] = origin + ex * x0 + ey * bottom;
    q.corners[1] = origin + ex * x0 + ey * top;
    q.corners[2] = origin + ex * x1 + ey * top;
    q.corners[3] = origin + ex * x1 + ey * bottom;
    return q;
  };
  // The panel groups' opacity, which the text's colour carries on top of its own alpha.
  const float opacity = text.GetColor().a > 0 ? color.a / text.GetColor().a : color.a;
  const Rect white{_atlas.WhiteU(), _atlas.WhiteV(), 0, 0};
  if (field.HasSelection()) {
    Color tint = field.SelectionColor();
    tint.a *= opacity;
    // The selection may run backwards from its anchor, so the smaller position becomes the left
    // edge.
    const float from = penAt(std::min(field.SelectionAnchorPosition(), field.SelectionFocusPosition()));
    const float to = penAt(std::max(field.SelectionAnchorPosition(), field.SelectionFocusPosition()));
    PushQuad(_atlas.TextureName(), box(from, to), white, Pack(tint), 0, 0);
  }
  EmitText(text, quad, color, rasterScale);
  if (!field.CaretVisible()) return;
  Color tint = field.CaretColor();
  tint.a *= opacity;
  const float x = penAt(field.CaretPosition());
  // The caret is at least one raster pixel wide, however small the canvas is scaled: width 1 at
  // scale 0.5 still gives a half width of 0.5.
  const float half = std::max(field.CaretWidth() * rasterScale, 1.0f) / 2;
  PushQuad(_atlas.TextureName(), box(x - half, x + half), white, Pack(tint), 0, 0);
}

// Walks depth first, an object's own graphics before its children and the children in order, so
// later ones paint over earlier ones. The clip is shared state: each way out after it changes has
// to put the outer one back, or siblings would be clipped by this object's mask.
void UiRenderer::Visit(const SceneObject& object, float alpha, bool worldSpace) {
  if (!object.ActiveSelf()) return;
  for (const Component* component : object.Components()) {
    const auto* group = dynamic_cast<const PanelGroup*>(component);
    if (!group || !group->Enabled()) continue;
    // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. A group that ignores its parents starts
    // again from its own alpha.
    alpha = group->IgnoreParentGroups() ? group->Alpha() : alpha * group->Alpha();
  }
  if (alpha <= 0.002f) return;  // a hidden panel costs its walk only
  const Rect outerClip = _clip;
  const bool outerClipped = _clipped;
  // The clip ends up as a scissor rectangle in screen pixels, which world-space corners are not,
  // so masks count on overlay canvases alone.
  if (const auto* mask = object.GetComponent<RectMask>(); mask && mask->Enabled() && !worldSpace)
    if (const auto* rect = object.GetComponent<RectTransform>()) {
      const auto c = rect->GetWorldCorners();
      // A scissor can't be rotated, so a turned mask clips to the upright box around its corners.
      float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
      float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
      // A nested mask can only narrow the outer one. If the two don't meet, x1 falls below x0 and
      // the width below becomes 0 instead of negative.
      if (_clipped) {
        x0 = std::max(x0, _clip.x), y0 = std::max(y0, _clip.y);
        x1 = std::min(x1, _clip.x + _clip.width), y1 = std::min(y1, _clip.y + _clip.height);
      }
      _clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
      _clipped = true;
    }
  if (_clipped && !(_clip.width > 0 && _clip.height > 0)) {
    // Masked away entirely: nothing under it shows.
    _clip = outerClip;
    _clipped = outerClipped;
    return;
  }
  for (const Component* component : object.Components()) {
    const auto* graphic = dynamic_cast<const Graphic*>(component);
    if (!graphic || !graphic->Enabled()) continue;
    Quad quad;
    if (!QuadOf(*graphic, quad.corners)) continue;
    Color color = graphic->GetColor();
    color.a *= alpha;
    if (color.a <= 0.002f) continue;
    const RectTransform* rect = graphic->GetRectTransform();
    // A rectangle 100 units wide that spans 150 pixels gives a unit scale of 1.5; radii, shadows
    // and font sizes grow with it. Without a width the scale falls back to 1.
    const float unitsWide = rect->Rect().width;
    // World length (screen pixels for an overlay canvas) of one UI unit.
    const float unitScale = unitsWide > 0 ? (quad.corners[3] - quad.corners[0]).Magnitude() / unitsWide : 1;
    if (_pressed && Under(&object, _pressed)) {
      // Pressed: a little smaller about the control's centre, a little darker.
      if (const auto* pressedRect = _pressed->GetComponent<RectTransform>()) {
        const auto c = pressedRect->GetWorldCorners();
        const Vector3 centre = (c[0] + c[2]) * 0.5f;
        // Shrinking about the pressed part's centre, not each graphic's own, keeps a button's
        // label and background together as one piece.
        for (Vector3& corner : quad.corners) corner = centre + (corner - centre) * 0.95f;
      }
      color = {color.r * 0.82f, color.g * 0.82f, color.b * 0.82f, color.a};
    }
    // Looks at the graphic's own object only, so a label on a child of a disabled control keeps
    // its colour.
    if (const auto* selectable = object.GetComponent<Selectable>(); selectable && !selectable->IsInteractable())
      color = {color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, color.a * 0.8f};
    if (const auto* image = dynamic_cast<const Image*>(graphic)) {
      EmitImage(*image, quad, color, unitScale);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(graphic)) {
      EmitRawImage(*raw, quad, color);
    } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
      // Overlay texts raster at their screen size; world-space labels at 2 pixels a unit.
      const float rasterScale = worldSpace ? 2.0f : unitScale;
      if (const InputField* field = EditingField(*text))
        EmitInputField(*field, *text, quad, color, rasterScale);
      else
        EmitText(*text, quad, color, rasterScale);
    }
  }
  for (const SceneObject* child : object.Children()) Visit(*child, alpha, worldSpace);
  _clip = outerClip;
  _clipped = outerClipped;
}

// Rebuilds the lists from scratch, so each build has to be flushed before the next. The camera is
// null for overlay canvases, which then skip the layer test.
void UiRenderer::BuildCanvases(bool worldSpace, const Camera* camera) {
  _vertices.clear();
  _batches.clear();
  _pressed = nullptr;
  _clipped = false;
  // The press is looked up for the overlay alone; in the world pass _pressed stays null and
  // nothing shrinks.
  if (!worldSpace && Input::PointerHeld())
    if (EventSystem* events = EventSystem::Current())
      _pressed = PressedPart(events->ClickTargetAt(Input::PointerPosition()));
  std::vector<Canvas*> canvases = FindObjectsOfType<Canvas>();
  // Nested canvases are dropped because Visit reaches them through their root; kept here, they
  // would be drawn twice.
  std::erase_if(canvases, [&](const Canvas* c) {
    if (!c->Enabled() || !c->IsRootCanvas()) return true;
    const bool world = c->Mode() == RenderMode::WorldSpace;
    if (world != worldSpace) return true;
    return camera && !camera->Sees(c->Owner()->Layer());
  });
  // The stable sort keeps canvases of equal order in the order they were found, so they don't swap
  // places through the sorting itself.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
  for (const Canvas* canvas : canvases) {
    // Edges one screen pixel soft; in the world a pixel is about a hundredth of a unit.
    _softness = worldSpace ? canvas->Owner()->Transform().LossyScale().x * 0.75f : 1.0f;
    // The canvas's own object counts only for its children: canvases draw nothing themselves,
    // though a graphic may sit beside the canvas on its object.
    Visit(*canvas->Owner(), 1, worldSpace);
  }
}

void UiRenderer::Flush(const Matrix4x4& matrix, FrameCounters& counters) {
  const Clock::time_point start = Clock::now();
  // Building the quads may have added glyphs to the atlas, so its texture has to be brought up to
  // date before the draw calls sample it.
  _atlas.Upload();
  if (_vertices.empty()) return;
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target gathers coverage: 0.5 drawn over 0.5 leaves 0.75,
  // where the colour factors would leave 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // A panel seen from behind or mirrored by a negative scale turns its triangles round, and
  // culling would hide it.
  glDisable(GL_CULL_FACE);
  _program.Use();
  // GL_TRUE transposes on upload, because the matrices here are stored by rows, with the
  // translation in the last column.
  glUniformMatrix4fv(_program.Uniform("uMatrix"), 1, GL_TRUE, &matrix.m[0][0]);
  glUniform1i(_program.Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  _buffer.Upload(_vertices.data(), _vertices.size() * sizeof(UiVertex));
  for (const Batch& batch : _batches) {
    // A batch without a clip must turn the scissor off explicitly, since the batch before it may
    // have left it on.
    if (batch.clip.width > 0 && batch.clip.height > 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(batch.clip.x)), static_cast<GLint>(std::floor(batch.clip.y)),
                static_cast<GLsizei>(std::ceil(batch.clip.width)), static_cast<GLsizei>(std::ceil(batch.clip.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    // The whole list is uploaded once, and each batch draws its own range of it, in the order the
    // quads were pushed.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    ++counters.drawCalls;
    counters.triangles += static_cast<int>(batch.count / 3);
  }
  // Scissor and blending are switched off again so they don't affect later passes; a scissor left
  // on would even limit a clear.
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  counters.submitSeconds += std::chrono::duration<double>(Clock::now() - start).count();
}

void UiRenderer::DrawOverlay(int width, int height, FrameCounters& counters) {
  const Clock::time_point start = Clock::now();
  BuildCanvases(false, nullptr);
  counters.buildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  // Screen pixels (origin lower-left) to clip space.
  Matrix4x4 ortho;
  // Maps 0..width to -1..1: at width 1920, x = 0 goes to -1, 960 to 0 and 1920 to 1.
  ortho.m[0][0] = 2.0f / static_cast<float>(width);
  ortho.m[0][3] = -1;
  ortho.m[1][1] = 2.0f / static_cast<float>(height);
  ortho.m[1][3] = -1;
  // Drops z, so a panel tilted or moved in depth isn't cut by the near or far plane.
  ortho.m[2][2] = 0;
  glViewport(0, 0, width, height);
  // The overlay lies over the scene whatever the depth buffer holds. The test stays off
  // afterwards, so a later pass that needs it has to enable it.
  glDisable(GL_DEPTH_TEST);
  Flush(ortho, counters);
}

void UiRenderer::DrawWorld(const Camera& camera, FrameCounters& counters) {
  const Clock::time_point start = Clock::now();
  BuildCanvases(true, &camera);
  counters.buildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  if (_vertices.empty()) return;
  glEnable(GL_DEPTH_TEST);
  // Labels are hidden by nearer geometry already in the depth buffer but write no depth
  // themselves, so overlapping quads of one canvas don't reject each other and just their drawing
  // order counts.
  glDepthMask(GL_FALSE);
  Flush(camera.ProjectionMatrix() * camera.WorldToCameraMatrix(), counters);
  // Depth writes must come back on, because clearing the depth buffer obeys this mask as well.
  glDepthMask(GL_TRUE);
}

}  // namespace Platform::WindowDetail
