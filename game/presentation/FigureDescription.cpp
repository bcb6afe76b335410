/*
 * Turns figure JSON into checked data, or into one error message. The private readers throw a
 * Refusal at the first broken rule, and FromJson, their only caller from outside the group,
 * catches it and returns nullopt, so a partly filled figure does not get out. Parts are read in
 * file order against the set of names accepted so far, and bindings come afterwards against the
 * complete set. Each reader receives a `where` text that grows from figure to part, which is how a
 * message says what it is about.
 */
#include "game/presentation/FigureDescription.h"

#include <cmath>
#include <map>
#include <set>

#include "platform/Resources.h"

namespace Parvenza {
namespace {

// Internal to this parser: the readers may throw it only beneath FromJson's try block, which turns
// it into the error text.
struct Refusal {
  std::string message;
};

const std::map<std::string, FigureMesh, std::less<>>& MeshKinds() {
  static const std::map<std::string, FigureMesh, std::less<>> kinds = {
      {"box", FigureMesh::Box},           {"sphere", FigureMesh::Sphere}, {"capsule", FigureMesh::Capsule},
      {"cylinder", FigureMesh::Cylinder}, {"cone", FigureMesh::Cone},     {"plane", FigureMesh::Plane},
  };
  return kinds;
}

// A JSON array of three finite numbers; `fallback` when the member is absent.
Platform::Vector3 ReadVector(const Platform::JsonNode& object, const char* key, Platform::Vector3 fallback,
                             const std::string& where) {
  if (!object.HasKey(key)) return fallback;
  const Platform::JsonNode value = object[key];
  if (!value.IsArray() || value.Count() != 3) throw Refusal{where + ": \"" + key + "\" must be an array of 3 numbers"};
  float v[3];
  for (int i = 0; i < 3; ++i) {
    const Platform::JsonNode element = value[i];
    v[i] = element.AsFloat();
    // The conversion runs first, but its result is used only if the element really is a number.
    // The finite test also refuses values too large for a float, which could otherwise reach the
    // mesh sizes as infinity.
    if (!element.IsNumber() || !std::isfinite(v[i]))
      throw Refusal{where + ": \"" + key + "\" must be an array of 3 numbers"};
  }
  return {v[0], v[1], v[2]};
}

std::string ReadText(const Platform::JsonNode& object, const char* key, const std::string& where) {
  if (!object.HasKey(key)) return "";
  if (!object[key].IsString()) throw Refusal{where + ": \"" + key + "\" must be a text"};
  return object[key].Value();
}

// `earlier` holds only the parts already read, so a part naming itself or a later part as parent
// is refused. That rules out cycles and lets a builder create parts in list order with the parent
// already there.
FigurePart ReadPart(const Platform::JsonNode& json, const std::set<std::string>& earlier, const std::string& figure) {
  if (!json.IsObject()) throw Refusal{figure + ": every part must be an object"};
  FigurePart part;
  part.name = ReadText(json, "name", figure + ", a part");
  const std::string where = figure + ", part \"" + part.name + "\"";
  if (part.name.empty()) throw Refusal{figure + ": a part has no name"};
  if (earlier.count(part.name)) throw Refusal{where + ": the name is used twice"};
  part.parent = ReadText(json, "parent", where);
  if (!part.parent.empty() && !earlier.count(part.parent))
    throw Refusal{where + ": the parent \"" + part.parent + "\" is not an earlier part"};

  // Only an absent key gives an empty pivot; "mesh": "" finds no kind and is refused.
  if (json.HasKey("mesh")) {
    const std::string kind = ReadText(json, "mesh", where);
    auto found = MeshKinds().find(kind);
    if (found == MeshKinds().end())
      throw Refusal{where + ": unknown mesh \"" + kind + "\" (box, sphere, capsule, cylinder, cone, plane)"};
    part.mesh = found->second;
  }
  // The part's own initial values serve as fallbacks, so the defaults are kept in one place, the
  // FigurePart struct.
  part.size = ReadVector(json, "size", part.size, where);
  if (!(part.size.x > 0 && part.size.y > 0 && part.size.z > 0))
    throw Refusal{where + ": every value of \"size\" must be above 0"};
  part.offset = ReadVector(json, "offset", part.offset, where);
  part.rotation = ReadVector(json, "rotation", part.rotation, where);
  if (json.HasKey("color")) {
    std::optional<Platform::Color> color = ParseHexColor(ReadText(json, "color", where));
    if (!color) throw Refusal{where + ": \"color\" must be \"#RRGGBB\" or \"#RRGGBBAA\""};
    part.color = *color;
  }
  if (json.HasKey("segments")) {
    const Platform::JsonNode segments = json["segments"];
    // Read as a double so that a fraction is still visible: 10.5 differs from its floor, 10, and
    // is refused instead of being cut to 10. The message spells out the bounds, so a change to
    // kMinSegments or kMaxSegments must be made there too.
    const double count = segments.AsDouble();
    if (!segments.IsNumber() || count != std::floor(count) || count < FigureDescription::kMinSegments ||
        count > FigureDescription::kMaxSegments)
      throw Refusal{where + ": \"segments\" must be a whole number from 3 to 64"};
    part.segments = static_cast<int>(count);
  }
  return part;
}

// `parts` is the full set of names, so a binding may target any part whatever its position. A
// missing "part" reads as empty text and fails the same lookup, since no part can have an empty
// name. The channel name is only checked for being present, not against the controller.
FigureBinding ReadBinding(const Platform::JsonNode& json, const std::set<std::string>& parts, const std::string& figure) {
  if (!json.IsObject()) throw Refusal{figure + ": every binding must be an object"};
  FigureBinding binding;
  binding.part = ReadText(json, "part", figure + ", a binding");
  const std::string where = figure + ", binding of \"" + binding.part + "\"";
  if (!parts.count(binding.part)) throw Refusal{where + ": no such part"};
  binding.channel = ReadText(json, "channel", where);
  if (binding.channel.empty()) throw Refusal{where + ": no channel"};
  binding.rotate = ReadVector(json, "rotate", {}, where);
  binding.move = ReadVector(json, "move", {}, where);
  return binding;
}

// The -1 for a non-hex character lets the caller tell it from the valid digit 0.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Platform::Color> ParseHexColor(std::string_view text) {
  // The length is tested first because front() on empty text is undefined. Lengths 7 and 9 also
  // guarantee whole digit pairs, so text[i + 1] below stays in range and c stops at 3.
  if ((text.size() != 7 && text.size() != 9) || text.front() != '#') return std::nullopt;
  // Alpha starts at 1 and keeps that value for the six-digit form. "#2F6FD6" gives 47, 111 and
  // 214, divided by 255 about 0.18, 0.44 and 0.84, with alpha 1.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Platform::Color{channels[0], channels[1], channels[2], channels[3]};
}

// On success *error is left untouched, so callers must judge by the returned optional and not by
// whether the text is empty.
std::optional<FigureDescription> FigureDescription::FromJson(const Platform::JsonNode& json, std::string* error) {
  FigureDescription figure;
  try {
    if (!json.IsObject()) throw Refusal{"a figure must be a JSON object"};
    figure.name = ReadText(json, "name", "a figure");
    if (figure.name.empty()) throw Refusal{"a figure has no name"};
    const std::string where = "figure \"" + figure.name + "\"";
    figure.controller = ReadText(json, "controller", where);
    if (!json.HasKey("parts") || !json["parts"].IsArray() || json["parts"].Count() == 0)
      throw Refusal{where + ": \"parts\" must be a non-empty array"};
    std::set<std::string> names;
    for (const Platform::JsonNode& part : json["parts"].AsArray().Children()) {
      figure.parts.push_back(ReadPart(part, names, where));
      // Added only after the part has been read, otherwise the part would meet its own name and be
      // refused as a duplicate.
      names.insert(figure.parts.back().name);
    }
    if (json.HasKey("bindings")) {
      if (!json["bindings"].IsArray()) throw Refusal{where + ": \"bindings\" must be an array"};
      for (const Platform::JsonNode& binding : json["bindings"].AsArray().Children())
        figure.bindings.push_back(ReadBinding(binding, names, where));
    }
  } catch (const Refusal& refusal) {
    if (error) *error = refusal.message;
    return std::nullopt;
  }
  return figure;
}

std::optional<FigureDescription> FigureDescription::Load(std::string_view resourcePath, std::string* error) {
  const Platform::JsonNode json = Platform::Resources::LoadJson(resourcePath);
  // A missing file and unreadable JSON both arrive here as an absent node, so the message has to
  // name both causes.
  if (json.IsAbsent()) {
    if (error) *error = "no figure at \"" + std::string(resourcePath) + "\" (missing, or not JSON)";
    return std::nullopt;
  }
  return FromJson(json, error);
}

// Searches linearly and returns a pointer into `parts`; it dangles once that vector reallocates or
// the figure is destroyed. For a figure from FromJson the names are unique, so the first match is
// the only one.
const FigurePart* FigureDescription::FindPart(std::string_view partName) const {
  for (const FigurePart& part : parts)
    if (part.name == partName) return &part;
  return nullptr;
}

}  // namespace Parvenza
