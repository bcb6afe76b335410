/*
 * Paints a flag from a JSON description into a 96 by 64 texture and wraps it in a sprite. Paint
 * first covers the whole texture with stripes, then PaintCross, PaintPlus and PaintDisc each
 * overwrite the pixels they need, so the order of the calls decides what stays visible. A layer
 * without a readable colour is logged through Complain and skipped, while the other layers still
 * appear. Coordinates are texture pixels, with y growing upwards.
 */
#include "game/worldcup/FlagPainter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/presentation/FigureDescription.h"
#include "platform/Log.h"
#include "platform/rendering/Texture2D.h"

namespace Parvenza::WorldCup::FlagPainter {
namespace {

using Platform::Color;
using Platform::JsonNode;
using Platform::Texture2D;

constexpr Color kPlaceholder{0.62f, 0.64f, 0.68f, 1};

void Complain(std::string_view context, std::string_view what) {
  Platform::Log::Error("[WorldCup] " + std::string(context) + ": flag " + std::string(what) + ".");
}

// Gives nothing both for a node that is not a string and for text that does not parse, so callers
// need a single test.
std::optional<Color> ReadColor(const JsonNode& node) {
  if (!node.IsString()) return std::nullopt;
  return ParseHexColor(node.Value());
}

// The stripe index of each pixel row (or column) for `count` stripes of these weights.
std::vector<int> StripeOf(int pixels, const std::vector<float>& weights) {
  float total = 0;
  for (float w : weights) total += w;
  std::vector<int> stripe(pixels, 0);
  for (int p = 0; p < pixels; ++p) {
    // Each pixel is placed by its centre, scaled to the sum of the weights. With weights 1, 2, 1
    // over 64 rows, row 15 lands at 0.97 in stripe 0 and row 16 at 1.03 in stripe 1, so the
    // stripes take 16, 32 and 16 rows.
    const float at = (p + 0.5f) / pixels * total;
    float edge = 0;
    // The search stops at the last stripe, so rounding near the far edge cannot give an index past
    // the weights.
    int s = 0;
    while (s + 1 < static_cast<int>(weights.size()) && at >= edge + weights[s]) edge += weights[s++];
    stripe[p] = s;
  }
  return stripe;
}

void PaintStripes(Texture2D& texture, const JsonNode& d, std::string_view context) {
  std::vector<Color> colors;
  for (JsonNode c : d["colors"].Children()) {
    if (auto color = ReadColor(c)) colors.push_back(*color);
    else Complain(context, "colour \"" + c.Value() + "\" is not #RRGGBB: left out");
  }
  // At least one colour must remain, because each pixel below looks its colour up by stripe index.
  if (colors.empty()) {
    Complain(context, "has no stripe colour: the placeholder is shown");
    colors.push_back(kPlaceholder);
  }
  std::vector<float> weights(colors.size(), 1.0f);
  if (d.HasKey("weights")) {
    const JsonNode w = d["weights"];
    // The count is compared with the colours that could be read, not with those listed: three
    // weights for three colours of which one was left out fail here, and the stripes stay even.
    bool ok = w.IsArray() && w.Count() == static_cast<int>(colors.size());
    for (int i = 0; ok && i < w.Count(); ++i) ok = w[i].IsNumber() && std::isfinite(w[i].AsFloat()) && w[i].AsFloat() > 0;
    if (ok) {
      for (int i = 0; i < w.Count(); ++i) weights[i] = w[i].AsFloat();
    } else {
      Complain(context, "\"weights\" must be one positive number per colour: stripes kept even");
    }
  }
  const std::string direction = d["stripes"].IsString() ? d["stripes"].Value() : "horizontal";
  const bool vertical = direction == "vertical";
  // Any other word is logged and then painted as horizontal.
  if (!vertical && direction != "horizontal") Complain(context, "\"stripes\" must be vertical or horizontal");
  // Horizontal stripes run from the top down; rows are stored from the bottom up.
  const std::vector<int> stripe = StripeOf(vertical ? kWidth : kHeight, weights);
  // The whole picture in one write (a pixel at a time converts and stamps each one).
  std::vector<Platform::Color32> bytes;
  for (const Color& c : colors) bytes.push_back(Platform::Color32::From(c));
  std::vector<Platform::Color32> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  // Row 63 is the top one and takes stripe[0], row 0 takes stripe[63]; vertical stripes depend on
  // the column alone.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      pixels[static_cast<std::size_t>(y) * kWidth + x] = bytes[stripe[vertical ? x : kHeight - 1 - y]];
  texture.SetPixels32(std::move(pixels));
}

// x1 and y1 are exclusive, and the rectangle is clipped to the texture, so its edges may lie
// outside.
void FillRect(Texture2D& texture, int x0, int y0, int x1, int y1, Color color) {
  for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) texture.SetPixel(x, y, color);
}

// The Nordic cross: its upright sits a third of the way in from the hoist.
void PaintCross(Texture2D& texture, const JsonNode& d, std::string_view context) {
  const auto color = ReadColor(d["color"]);
  if (!color) return Complain(context, "\"cross\" needs a \"color\"");
  const int cx = kWidth * 3 / 8, cy = kHeight / 2;
  // The border goes first because the cross is painted over its middle: the border's bar covers
  // rows 22 to 41 and the cross's rows 26 to 37, which leaves 4 rows of border on each side.
  if (d.HasKey("border")) {
    if (auto border = ReadColor(d["border"])) {
      const int h = kHeight / 6;
      FillRect(texture, 0, cy - h, kWidth, cy + h, *border);
      FillRect(texture, cx - h, 0, cx + h, kHeight, *border);
    } else {
      Complain(context, "cross \"border\" is not #RRGGBB: left out");
    }
  }
  const int h = kHeight / 10;
  FillRect(texture, 0, cy - h, kWidth, cy + h, *color);
  FillRect(texture, cx - h, 0, cx + h, kHeight, *color);
}

void PaintPlus(Texture2D& texture, const JsonNode& d, std::string_view context) {
  const auto color = ReadColor(d["color"]);
  if (!color) return Complain(context, "\"plus\" needs a \"color\"");
  float size = 0.6f;
  // A size outside the range above 0 up to 1 keeps the default.
  if (d["size"].IsNumber() && d["size"].AsFloat() > 0 && d["size"].AsFloat() <= 1) size = d["size"].AsFloat();
  // Both are half extents: size 0.6 gives arm 19 and bar 6, a plus 38 pixels long and 12 thick.
  // The bar never falls below 1, which a size under 0.09 would otherwise cause.
  const int arm = static_cast<int>(kHeight * size / 2), bar = std::max(1, static_cast<int>(kHeight * size / 6));
  const int cx = kWidth / 2, cy = kHeight / 2;
  FillRect(texture, cx - arm, cy - bar, cx + arm, cy + bar, *color);
  FillRect(texture, cx - bar, cy - arm, cx + bar, cy + arm, *color);
}

void PaintDisc(Texture2D& texture, const JsonNode& d, std::string_view context) {
  const auto color = ReadColor(d["color"]);
  if (!color) return Complain(context, "\"disc\" needs a \"color\"");
  float radius = 0.3f;
  if (d["radius"].IsNumber() && d["radius"].AsFloat() > 0 && d["radius"].AsFloat() <= 0.5f) radius = d["radius"].AsFloat();
  const float r = radius * kHeight, cx = kWidth / 2.0f, cy = kHeight / 2.0f;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Distances are taken from pixel centres, which keeps the disc symmetric about (48, 32);
      // radius 0.3 means 19.2 pixels.
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) texture.SetPixel(x, y, *color);
    }
}

}  // namespace

std::shared_ptr<Platform::Sprite> Paint(const JsonNode& description, std::string_view context) {
  auto texture = std::make_shared<Texture2D>(kWidth, kHeight);
  texture->SetName("Flag " + std::string(context));
  if (!description.IsObject()) {
    Complain(context, "is missing: the placeholder is shown");
    FillRect(*texture, 0, 0, kWidth, kHeight, kPlaceholder);
  } else {
    PaintStripes(*texture, description, context);
    if (description.HasKey("cross")) PaintCross(*texture, description["cross"], context);
    if (description.HasKey("plus")) PaintPlus(*texture, description["plus"], context);
    if (description.HasKey("disc")) PaintDisc(*texture, description["disc"], context);
  }
  auto sprite = Platform::Sprite::Create(texture, {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)});
  if (sprite) sprite->SetName(texture->Name());
  return sprite;
}

}  // namespace Parvenza::WorldCup::FlagPainter
