// DeviceLocationSettings: where the device location service asks for the device's public
// address and for the location of that address, and how long each request may take. A settings
// asset (resources "Services/DeviceLocationSettings"); tests aim both URLs at loopback servers.
//
//   auto settings = DeviceLocationSettings::Load();   // the asset, or the defaults when missing
//   settings->ipEchoUrl = server.BaseUrl();           // tests
//   DeviceLocationManager location(settings);
//
// Keys (a key that is missing or unusable keeps its default, with an error line naming it):
// - "ipEchoUrl": base URL of the IP-echo service (answers GET "/" with the bare address);
//   default kDefaultIpEchoUrl.
// - "geoIpUrl": base URL of the geo-IP service (answers GET "/json.gp?ip=<address>" with a flat
//   JSON object); default kDefaultGeoIpUrl.
// - "requestTimeoutSeconds": seconds of real time each of the two requests may take, more than
//   0 and at most kMaxRequestTimeoutSeconds; default 4, so both fit in the registry's 10 s.
#pragma once

#include <memory>
#include <string>

#include "platform/Resources.h"

namespace Selvik::Services::ExternalServices::Location {

class DeviceLocationSettings : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Services/DeviceLocationSettings";
  static constexpr const char* kDefaultIpEchoUrl = "https://api.ipify.org";
  static constexpr const char* kDefaultGeoIpUrl = "http://www.geoplugin.net";
  static constexpr double kDefaultRequestTimeoutSeconds = 4;
  // The web requests under the service give up after 30 s on their own.
  static constexpr double kMaxRequestTimeoutSeconds = 30;

  // The asset at kResourcePath, or a new one with the defaults when it is missing.
  static std::shared_ptr<DeviceLocationSettings> Load();

  void Read(const Platform::JsonNode& json) override;

  std::string ipEchoUrl = kDefaultIpEchoUrl;
  std::string geoIpUrl = kDefaultGeoIpUrl;
  double requestTimeoutSeconds = kDefaultRequestTimeoutSeconds;
};

}  // namespace Selvik::Services::ExternalServices::Location
