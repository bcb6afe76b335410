/*
 * Merges one JSON tree into another, and turns a texture into a JSON object and back. Merge looks
 * at the kinds of both roots and hands them to an object walk or an array walk; the object walk
 * recurses into nested objects and arrays and stores each merged node back under its key. The
 * texture pair agrees on the keys width, height and texture, the last holding PNG bytes as Base64
 * text; a failed read logs a warning and returns null.
 */
#include "core/json/JSONExtensions.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "core/json/internal/Base64.h"
#include "core/logging/ShellLog.h"

namespace Selvik::Tools::Extensions {
namespace {

using Platform::JsonKind;
using Platform::JsonNode;
using Shell::LogSource;
using Shell::ShellLog;

JsonNode MergeArrays(JsonNode base, const JsonNode& newer, bool replace);

JsonNode MergeObjects(JsonNode base, const JsonNode& newer, bool replace) {
  // Keys first: base and newer may be the same object, and the loop changes base.
  const JsonNode source = newer.AsObject();
  for (const std::string& key : source.Keys()) {
    JsonNode value = source[key];
    JsonNode current = base[key];
    if (current.IsAbsent()) {
      base.Set(key, value);
    } else if (current.IsObject() && value.IsObject()) {
      // The result must be set back: for a record held as a node, AsObject() builds a new object,
      // so merging into that alone would leave base untouched.
      base.Set(key, MergeObjects(current.AsObject(), value, replace));
    } else if (current.IsArray() && value.IsArray() && !replace) {
      base.Set(key, MergeArrays(current, value, false));
    } else if (replace) {
      // Two arrays also end here, so with replace a nested array is swapped whole: {"a":[1,2]}
      // with {"a":[3]} gives [3], against [1,2,3] without replace.
      base.Set(key, value);
    }
  }
  return base;
}

JsonNode MergeArrays(JsonNode base, const JsonNode& newer, bool replace) {
  // The count is taken once: merging an array into itself must end.
  const int count = newer.Count();
  for (int i = 0; i < count; ++i) {
    JsonNode current = base[i];
    JsonNode value = newer[i];
    // Elements pair up by index: with replace, [1,2] and [3] give [3,2]; without it, [1,2,3].
    // Arrays inside arrays are not merged, only replaced or appended.
    if (current.IsObject() && value.IsObject())
      base.Set(i, MergeObjects(current.AsObject(), value, replace));
    else if (replace)
      base.Set(i, value);
    else
      base.Add(value);
  }
  return base;
}

}  // namespace

// Roots of different kinds, or plain values, return base as it is, even when replace is true.
JsonNode JSONExtensions::Merge(JsonNode base, const JsonNode& newer, bool replace) {
  if (base.Kind() == JsonKind::Object && newer.IsObject()) return MergeObjects(base, newer, replace);
  if (base.IsArray() && newer.IsArray()) return MergeArrays(base, newer, replace);
  return base;
}

JsonNode JSONExtensions::ConvertToJSON(const Platform::Texture2D& texture) {
  JsonNode json = JsonNode::Object();
  json.Add("width", texture.Width());
  json.Add("height", texture.Height());
  json.Add("texture", internal::EncodeBase64(texture.EncodeToPNG()));
  return json;
}

std::shared_ptr<Platform::Texture2D> JSONExtensions::ConvertToTexture2D(const JsonNode& json) {
  const JsonNode object = json.AsObject();
  const std::string text = object["texture"].Value();
  // Decode before anything is allocated for the sizes the data claims.
  std::optional<std::vector<std::uint8_t>> bytes = internal::DecodeBase64(text);
  if (!bytes || bytes->empty()) {
    ShellLog::LogWarning(LogSource::Shell,
                         fmt::format("[JSONExtensions] ConvertToTexture2D: \"texture\" ({} characters) is not Base64 "
                                     "image data; no texture.",
                                     text.size()));
    return nullptr;
  }
  const int width = object["width"].AsInt();
  const int height = object["height"].AsInt();
  // The claimed size is only a gate: the returned texture has the size of the decoded image, even
  // where the two differ.
  if (!Platform::Texture2D::IsValidSize(width, height)) {
    ShellLog::LogWarning(LogSource::Shell,
                         fmt::format("[JSONExtensions] ConvertToTexture2D: the size {}x{} is outside 1..{} a side "
                                     "or over {} pixels; no texture.",
                                     width, height, Platform::Texture2D::kMaxSize, Platform::Texture2D::kMaxPixels));
    return nullptr;
  }
  // LoadImage gives the texture the image's own size, so start from the smallest one.
  auto texture = std::make_shared<Platform::Texture2D>(1, 1);
  std::string error;
  if (!texture->LoadImage(*bytes, error)) {
    ShellLog::LogWarning(LogSource::Shell,
                         fmt::format("[JSONExtensions] ConvertToTexture2D: the {} bytes of \"texture\" give no texture: {}.",
                                     bytes->size(), error));
    return nullptr;
  }
  return texture;
}

}  // namespace Selvik::Tools::Extensions
