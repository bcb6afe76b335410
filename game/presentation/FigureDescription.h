// FigureDescription: a low-poly figure as data (a character skin, a club, a crown, a pedestal):
// named parts, each a mesh kind with a size, an offset and a rotation from its parent part and a
// colour, plus the bindings that let an animator's pose channels turn or move parts. Figures
// live in resources/Characters/Figures/*.json; FigureFactory builds them into templates.
//
//   std::string error;
//   auto figure = FigureDescription::FromJson(Platform::Resources::LoadJson("Characters/Figures/Golfer"), &error);
//   if (!figure) Platform::Log::Error(error);
//
// JSON form (units: metres and degrees; rotations are Euler angles as Quaternion::Euler takes):
//   {"name": "Golfer", "controller": "Animation/Character",
//    "parts": [{"name": "Torso", "parent": "Hips", "mesh": "capsule", "size": [0.5, 0.8, 0.35],
//               "offset": [0, 0.3, 0], "rotation": [0, 0, 0], "color": "#2F6FD6", "segments": 10}],
//    "bindings": [{"part": "Swing", "channel": "ClubAngle", "rotate": [0, 0, 1]},
//                 {"part": "Hips", "channel": "Jump", "move": [0, 1, 0]}]}
// - "parent" names an earlier part; none: the figure's root. "mesh" is one of box, sphere,
//   capsule, cylinder, cone, plane, or absent for an empty pivot. "size" is the full extent on
//   each axis (every value above 0). "color" is "#RRGGBB" or "#RRGGBBAA". "segments" (3 to 64,
//   default 10) is the number of sides of round shapes: few, for the low-poly look.
// - A binding adds channel value x "rotate" (an axis whose length is degrees per unit) to the
//   part's rotation and channel value x "move" (metres per unit) to its offset, every frame.
// - "controller": the animator controller resource the figure plays (optional).
// A description that breaks any rule is refused as a whole, with a message naming the figure,
// the part and the rule, so a typo in a skin never shows half a figure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/JsonNode.h"
#include "platform/Math.h"
#include "platform/rendering/Color.h"

namespace Parvenza {

enum class FigureMesh { None, Box, Sphere, Capsule, Cylinder, Cone, Plane };

struct FigurePart {
  std::string name;
  std::string parent;  // empty: the root
  FigureMesh mesh = FigureMesh::None;
  Platform::Vector3 size{1, 1, 1};
  Platform::Vector3 offset;
  Platform::Vector3 rotation;  // Euler degrees
  Platform::Color color = Platform::Color::White();
  int segments = 10;
};

struct FigureBinding {
  std::string part;
  std::string channel;
  Platform::Vector3 rotate;  // degrees per unit of the channel, about this axis
  Platform::Vector3 move;    // metres per unit of the channel
};

struct FigureDescription {
  static constexpr int kMinSegments = 3;
  static constexpr int kMaxSegments = 64;

  std::string name;
  std::string controller;
  std::vector<FigurePart> parts;
  std::vector<FigureBinding> bindings;

  // The figure, or nullopt with the reason in *error.
  static std::optional<FigureDescription> FromJson(const Platform::JsonNode& json, std::string* error = nullptr);
  // From the resources; nullopt with the reason (a missing file included) in *error.
  static std::optional<FigureDescription> Load(std::string_view resourcePath, std::string* error = nullptr);

  const FigurePart* FindPart(std::string_view partName) const;
};

// "#RRGGBB" or "#RRGGBBAA" (either case); nullopt for anything else.
std::optional<Platform::Color> ParseHexColor(std::string_view text);

}  // namespace Parvenza
