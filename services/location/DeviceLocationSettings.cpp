/*
 * Takes the settings over key by key, each behind its own check, so one unusable value leaves the
 * other keys and its own earlier value as they were. A missing key is skipped without a log line.
 */
#include "services/location/DeviceLocationSettings.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/HttpUrl.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"

namespace Selvik::Services::ExternalServices::Location {
namespace {

// The caller passes the field itself as url, so leaving it untouched is what keeps the default,
// and the error line can print it.
void ReadUrl(const Platform::JsonNode& json, const char* key, std::string& url) {
  if (!json.HasKey(key)) return;
  const std::string value = json[key].Value();
  if (json[key].IsString() && Platform::HttpUrl::Parse(value)) {
    url = value;
    return;
  }
  Platform::Log::Error(fmt::format("[DeviceLocationSettings] \"{}\" must be an absolute http(s) URL; keeping {}.",
                                   key, url));
}

}  // namespace

std::shared_ptr<DeviceLocationSettings> DeviceLocationSettings::Load() {
  auto settings = Platform::Resources::Load<DeviceLocationSettings>(kResourcePath);
  return settings ? settings : std::make_shared<DeviceLocationSettings>();
}

void DeviceLocationSettings::Read(const Platform::JsonNode& json) {
  ReadUrl(json, "ipEchoUrl", ipEchoUrl);
  ReadUrl(json, "geoIpUrl", geoIpUrl);

  if (!json.HasKey("requestTimeoutSeconds")) return;
  const Platform::JsonNode timeout = json["requestTimeoutSeconds"];
  const double seconds = timeout.AsDouble();
  // NaN and infinities are refused along with values outside the range: 0 is refused, 0.5 and
  // exactly 30 are taken, 30.5 is refused.
  if (timeout.IsNumber() && std::isfinite(seconds) && seconds > 0 && seconds <= kMaxRequestTimeoutSeconds) {
    requestTimeoutSeconds = seconds;
    return;
  }
  Platform::Log::Error(fmt::format(
      "[DeviceLocationSettings] \"requestTimeoutSeconds\" must be a number of seconds above 0 and at most {}; "
      "keeping {}.",
      kMaxRequestTimeoutSeconds, requestTimeoutSeconds));
}

}  // namespace Selvik::Services::ExternalServices::Location
