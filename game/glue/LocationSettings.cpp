/*
 * Fills the location check's tuning from a JSON asset, one key at a time. Each field starts at its
 * default and is overwritten only by a value that passes its test, so one bad key does not spoil
 * the others. Top-level keys that fail are reported through Refuse; the country block is read by
 * ReadCountry, which treats its lists entry by entry.
 */
#include "game/glue/LocationSettings.h"

#include <cmath>
#include <string>

#include "game/presentation/internal/SettingsReading.h"
#include "platform/HttpUrl.h"
#include "platform/Log.h"

namespace Parvenza {
namespace {

// Only logs; the default stays because the caller leaves the field untouched.
void Refuse(const char* key, const std::string& rule) {
  Platform::Log::Error(std::string("[LocationSettings] \"") + key + "\" " + rule + "; keeping the default.");
}

// Bounds are inclusive and tested on the double, since converting one outside int's range is
// undefined. For 0 to 20, 20 is taken while 2.5 and 21 are refused.
void ReadInt(const Platform::JsonNode& json, const char* key, int low, int high, int& field) {
  if (!json.HasKey(key)) return;
  const Platform::JsonNode value = json[key];
  const double number = value.AsDouble();
  if (value.IsNumber() && number == std::floor(number) && number >= low && number <= high) {
    field = static_cast<int>(number);
    return;
  }
  Refuse(key, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
}

void ReadCountry(const Platform::JsonNode& json, TargetCountry& country) {
  if (json.HasKey("carriers") && json["carriers"].IsArray()) {
    // A given list replaces the default rather than adding to it; an empty array therefore leaves
    // nothing to match.
    country.carriers.clear();
    for (const Platform::JsonNode& carrier : json["carriers"].AsArray().Children())
      if (carrier.IsString()) country.carriers.push_back(carrier.Value());
  }
  if (json.HasKey("timeZones") && json["timeZones"].IsArray()) {
    // With no zones listed, the time-zone test fails for everyone and the check ends in "no
    // match".
    country.timeZones.clear();
    for (const Platform::JsonNode& zone : json["timeZones"].AsArray().Children()) {
      // Whole hours only, to agree with LocationManager::TimeZoneHours: 5.5 is refused, and
      // UTC+5:30 is listed as 5.
      const double hours = zone.AsDouble();
      if (zone.IsNumber() && hours == std::floor(hours) && std::fabs(hours) <= 14)
        country.timeZones.push_back(static_cast<int>(hours));
      else
        Refuse("country.timeZones", "holds a value that is not a whole number of hours from -14 to 14");
    }
  }
  if (json.HasKey("languages") && json["languages"].IsArray()) {
    country.languages.clear();
    for (const Platform::JsonNode& name : json["languages"].AsArray().Children()) {
      const Platform::SystemLanguage language = Platform::ParseSystemLanguage(name.Value());
      // Unknown is the answer for a name that is none: only "Unknown" itself may mean it.
      if (language != Platform::SystemLanguage::Unknown || name.Value() == "Unknown")
        country.languages.push_back(language);
      else
        Refuse("country.languages", "holds \"" + name.Value() + "\", which is no system language");
    }
  }
  if (json.HasKey("countryCode") && json["countryCode"].IsString()) country.countryCode = json["countryCode"].Value();
}

}  // namespace

std::shared_ptr<LocationSettings> LocationSettings::Load() {
  return SettingsReading::LoadOrDefault<LocationSettings>(kResourcePath);
}

void LocationSettings::Read(const Platform::JsonNode& json) {
  if (json.HasKey("geolocationUrl")) {
    // The lookup appends "/json/" to this text as it stands, so a trailing slash here would be
    // doubled.
    const std::string url = json["geolocationUrl"].Value();
    if (json["geolocationUrl"].IsString() && Platform::HttpUrl::Parse(url))
      geolocationUrl = url;
    else
      Refuse("geolocationUrl", "must be an absolute http(s) URL");
  }
  if (json.HasKey("fakeMatch")) {
    if (json["fakeMatch"].IsBool())
      fakeMatch = json["fakeMatch"].AsBool();
    else
      Refuse("fakeMatch", "must be true or false");
  }
  ReadInt(json, "maxNetworkTries", 0, kMaxNetworkTries, maxNetworkTries);
  ReadInt(json, "cacheHours", 1, kMaxCacheHours, cacheHours);
  if (json.HasKey("maxNetworkTimeout")) {
    // The upper bound is also written out in the message below; change it together with
    // kMaxNetworkTimeout.
    const double seconds = json["maxNetworkTimeout"].AsDouble();
    if (json["maxNetworkTimeout"].IsNumber() && std::isfinite(seconds) && seconds > 0 && seconds <= kMaxNetworkTimeout)
      maxNetworkTimeout = static_cast<float>(seconds);
    else
      Refuse("maxNetworkTimeout", "must be a number of seconds above 0 and at most 30");
  }
  if (json.HasKey("country") && json["country"].IsObject()) ReadCountry(json["country"], country);
}

}  // namespace Parvenza
