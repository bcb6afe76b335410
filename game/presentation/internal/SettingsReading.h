// Readers of settings-asset members for the presentation's assets: a member that is missing keeps
// the field's default; one that is present but unusable keeps it too, with an error line naming
// the asset, the key and the rule, so a typo in a tuning file never stops the game.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/JsonNode.h"
#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/rendering/Color.h"

namespace Parvenza::SettingsReading {

// The settings asset at `path`, or one of defaults when it is missing (Resources logs why).
template <class T>
std::shared_ptr<T> LoadOrDefault(std::string_view path) {
  auto asset = Platform::Resources::Load<T>(path);
  return asset ? asset : std::make_shared<T>();
}

// A finite number from `low` to `high`.
void ReadFloat(const Platform::JsonNode& json, std::string_view asset, const char* key, float low, float high,
               float& field);
// An array of three finite numbers.
void ReadVector3(const Platform::JsonNode& json, std::string_view asset, const char* key, Platform::Vector3& field);
// An array of two positive finite numbers.
void ReadSize2(const Platform::JsonNode& json, std::string_view asset, const char* key, Platform::Vector2& field);
// A non-empty text.
void ReadText(const Platform::JsonNode& json, std::string_view asset, const char* key, std::string& field);
// "#RRGGBB" or "#RRGGBBAA".
void ReadColor(const Platform::JsonNode& json, std::string_view asset, const char* key, Platform::Color& field);

}  // namespace Parvenza::SettingsReading
