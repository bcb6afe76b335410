/*
 * Checks single JSON members and copies them into settings fields. Each reader returns silently
 * when its key is absent, tests the value in full, and only then assigns the field; a value that
 * fails goes to one shared error line instead. A field is therefore either fully replaced or left
 * as it was, and the caller gets no result to check.
 */
#include "game/presentation/internal/SettingsReading.h"

#include <cmath>

#include "game/presentation/FigureDescription.h"
#include "platform/Log.h"

namespace Parvenza::SettingsReading {
namespace {

void Refuse(std::string_view asset, const char* key, const std::string& rule) {
  Platform::Log::Error("[" + std::string(asset) + "] \"" + key + "\" " + rule + "; keeping the default.");
}

// Writes `value` even when it returns false, so callers hand in a local and never the settings
// field itself.
bool Finite(const Platform::JsonNode& node, float& value) {
  value = node.AsFloat();
  return node.IsNumber() && std::isfinite(value);
}

}  // namespace

void ReadFloat(const Platform::JsonNode& json, std::string_view asset, const char* key, float low, float high,
               float& field) {
  if (!json.HasKey(key)) return;
  float value = 0;
  // Both bounds are inclusive.
  if (Finite(json[key], value) && value >= low && value <= high) {
    field = value;
    return;
  }
  Refuse(asset, key, "must be a number from " + std::to_string(low) + " to " + std::to_string(high));
}

void ReadVector3(const Platform::JsonNode& json, std::string_view asset, const char* key, Platform::Vector3& field) {
  if (!json.HasKey(key)) return;
  const Platform::JsonNode value = json[key];
  float v[3];
  bool ok = value.IsArray() && value.Count() == 3;
  // Stops at the first bad element, so `v` may stay partly unset; it is read only when all three
  // passed.
  for (int i = 0; ok && i < 3; ++i) ok = Finite(value[i], v[i]);
  if (ok) {
    field = {v[0], v[1], v[2]};
    return;
  }
  Refuse(asset, key, "must be an array of 3 numbers");
}

void ReadSize2(const Platform::JsonNode& json, std::string_view asset, const char* key, Platform::Vector2& field) {
  if (!json.HasKey(key)) return;
  const Platform::JsonNode value = json[key];
  float v[2];
  bool ok = value.IsArray() && value.Count() == 2;
  // Zero is refused as well as negative numbers: [1.6, 0] keeps the whole default, width included.
  for (int i = 0; ok && i < 2; ++i) ok = Finite(value[i], v[i]) && v[i] > 0;
  if (ok) {
    field = {v[0], v[1]};
    return;
  }
  Refuse(asset, key, "must be an array of 2 numbers above 0");
}

void ReadText(const Platform::JsonNode& json, std::string_view asset, const char* key, std::string& field) {
  if (!json.HasKey(key)) return;
  if (json[key].IsString() && !json[key].Value().empty()) {
    field = json[key].Value();
    return;
  }
  Refuse(asset, key, "must be a non-empty text");
}

void ReadColor(const Platform::JsonNode& json, std::string_view asset, const char* key, Platform::Color& field) {
  if (!json.HasKey(key)) return;
  // The colour must parse and the node must be a string; either failing leads to the error line.
  if (auto color = ParseHexColor(json[key].Value()); color && json[key].IsString()) {
    field = *color;
    return;
  }
  Refuse(asset, key, "must be \"#RRGGBB\" or \"#RRGGBBAA\"");
}

}  // namespace Parvenza::SettingsReading
