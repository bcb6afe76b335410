// LocationSettings: the tuning of the location check, a settings asset (resources
// "Location/LocationSettings"). Tests aim the endpoint at a loopback server.
//
//   auto settings = Parvenza::LocationSettings::Load();   // the asset, or the defaults
//   settings->geolocationUrl = server.BaseUrl();           // tests
//
// Keys (a missing key keeps its default; an unusable one keeps it too, with an error line):
// - "geolocationUrl": base URL of the IP-geolocation service, an absolute http(s) URL; its
//   "/json/" answers a JSON object with "countryCode". Default kDefaultGeolocationUrl.
// - "fakeMatch": skip the check and answer "in the target country" (staff builds). Default false.
// - "maxNetworkTries": extra requests after an answer that is not JSON, 0 to kMaxNetworkTries.
//   Default 5, so 6 requests at most.
// - "maxNetworkTimeout": seconds of game time the whole lookup may take, above 0 and at most 30.
//   Default 5.
// - "cacheHours": hours the answer is kept, 1 to kMaxCacheHours. Default 168 (one week).
// - "country": the target country: "carriers" (texts), "timeZones" (whole hours from UTC),
//   "languages" (system-language names, e.g. "ChineseSimplified"), "countryCode" (ISO, "CN").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Resources.h"

namespace Parvenza {

// The country the check looks for.
struct TargetCountry {
  std::vector<std::string> carriers{"CN"};
  std::vector<int> timeZones{8};
  std::vector<Platform::SystemLanguage> languages{Platform::SystemLanguage::Chinese,
                                                  Platform::SystemLanguage::ChineseSimplified,
                                                  Platform::SystemLanguage::ChineseTraditional};
  std::string countryCode = "CN";
};

class LocationSettings : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Location/LocationSettings";
  static constexpr const char* kDefaultGeolocationUrl = "https://ip-api.com";
  static constexpr int kMaxNetworkTries = 20;
  static constexpr double kMaxNetworkTimeout = 30;
  static constexpr int kMaxCacheHours = 24 * 365;

  // The asset at kResourcePath, or a new one with the defaults when it is missing.
  static std::shared_ptr<LocationSettings> Load();

  void Read(const Platform::JsonNode& json) override;

  std::string geolocationUrl = kDefaultGeolocationUrl;
  bool fakeMatch = false;
  int maxNetworkTries = 5;
  float maxNetworkTimeout = 5;
  int cacheHours = 168;
  TargetCountry country;
};

}  // namespace Parvenza
