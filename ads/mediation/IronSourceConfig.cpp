/*
 * Fills the bridge's settings from JSON on top of those the base template reads. A bad value is
 * logged and skipped, so one wrong entry doesn't stop the others from being read.
 */
#include "ads/mediation/IronSourceConfig.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Services::Monetization::Ads {
namespace {

// A missing key is silent and a value of another type warns; in both cases the field keeps what it
// held.
void ReadText(const Platform::JsonNode& json, const char* key, std::string& field) {
  if (!json.HasKey(key)) return;
  if (json[key].IsString())
    field = json[key].Value();
  else
    Platform::Log::Warning(fmt::format("[IronSourceConfig] \"{}\" is not a text: it stays empty.", key));
}

}  // namespace

void IronSourceConfig::Read(const Platform::JsonNode& json) {
  AdsConfigTemplate::Read(json);
  ReadText(json, "iosAppKey", iosAppKey);
  ReadText(json, "androidAppKey", androidAppKey);
  ReadText(json, "iosChinaAppKey", iosChinaAppKey);
  ReadText(json, "androidChinaAppKey", androidChinaAppKey);
  if (json.HasKey("logIntegrationValidator")) {
    // The type is tested before the conversion, so a text such as "true" gives the warning and
    // leaves the flag unchanged.
    if (json["logIntegrationValidator"].IsBool())
      logIntegrationValidator = json["logIntegrationValidator"].AsBool();
    else
      Platform::Log::Warning("[IronSourceConfig] \"logIntegrationValidator\" is not true or false: it stays false.");
  }
}

PLATFORM_REGISTER_TYPE(IronSourceConfig, IronSourceConfig::kFullName).Base(AdsConfigTemplate::kFullName);

}  // namespace Selvik::Services::Monetization::Ads
