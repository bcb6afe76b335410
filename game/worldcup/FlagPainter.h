// FlagPainter: a country's flag drawn from its description into a small texture, so that the
// countries are data and no picture file has to ship for each.
//
//   auto flag = FlagPainter::Paint(json["flag"], "Country \"France\"");
//   image->SetSprite(flag);   // never null: a bad description gives the grey placeholder
//
// Description (colours "#RRGGBB"):
//   {"stripes": "vertical" | "horizontal", "colors": ["#0055A4", "#F4F4F4", "#EF4135"],
//    "weights": [1, 2, 1],                                 // optional, stripe thickness
//    "cross": {"color": "#FECC00", "border": "#F4F4F4"},   // optional, Nordic cross (border optional)
//    "plus": {"color": "#F4F4F4", "size": 0.6},            // optional, centred cross, share of the height
//    "disc": {"color": "#BC002D", "radius": 0.3}}          // optional, centred disc, share of the height
// Layers are drawn in that order: stripes, cross, plus, disc. A key with a wrong value is logged
// with the context and left out; a flag without a usable stripe colour is the placeholder.
#pragma once

#include <memory>
#include <string_view>

#include "platform/JsonNode.h"
#include "platform/rendering/Sprite.h"

namespace Parvenza::WorldCup::FlagPainter {

// Flags are 3:2, the shape most national flags share.
inline constexpr int kWidth = 96;
inline constexpr int kHeight = 64;

std::shared_ptr<Platform::Sprite> Paint(const Platform::JsonNode& description, std::string_view context);

}  // namespace Parvenza::WorldCup::FlagPainter
