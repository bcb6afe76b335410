// DeviceLocationManager: the registry service that finds the device's approximate location from
// its public IP address. It asks an IP-echo service for the address, then a geo-IP service for
// that address's record, and keeps nine texts in memory for the run (nothing is stored).
//
//   auto* location = ServicesManager::Instance()->GetService<DeviceLocationManager>();
//   location->GetCountryCode().Then([](const std::string& code) { ... });   // "" when unknown
//   if (location->IsDataAlreadyAvailable()) record.country = location->CountryName();
//
// Start-up: Init starts one lookup and answers IN_PROGRESS; OnInitialized reports SUCCESS when
// the geo-IP answer set at least one field, FAILURE otherwise. Failures are logged and never
// thrown; every promise here resolves (none rejects), on the main thread, in a later frame.
//
// Answers taken from the outside:
// - The IP-echo answer is trimmed of white space and must then be an IPv4 or IPv6 address;
//   anything else (HTML, an empty body, an error status) is a failure and leaves Ip() as it was.
// - The address goes into the geo-IP URL percent-encoded. The geo-IP answer is read as a JSON
//   object; each of the eight keys whose value is a non-empty string (after trimming white
//   space) sets its field, other keys and other kinds of values are ignored. Fields the answer
//   does not set keep their values.
// - Each request is bounded by the settings' requestTimeoutSeconds of real time (the clock given
//   to the constructor, else the system's; never the game clock, which a headless run steps far
//   faster). At the bound the caller has its failure; an answer that comes later still fills
//   Ip() and the location fields (a late address goes on to ask for its location), without a
//   second report.
// Log lines say that a lookup succeeded or failed and why, never the address or the location.
//
// Lookups are not joined: start-up, a getter with an empty field and any other caller may each
// run their own requests at once, each writing the fields its answer sets. Main thread only.
// Requests still running when the manager is destroyed are ignored when they answer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/services/IServiceAsync.h"
#include "platform/Clock.h"
#include "platform/JsonNode.h"
#include "platform/Promise.h"
#include "platform/Reflectable.h"
#include "services/location/DeviceLocationSettings.h"

namespace Selvik::Services::ExternalServices::Location {

class DeviceLocationManager : public Platform::Reflectable, public IServiceAsync {
 public:
  // Paths of the two services, after the base URLs of the settings.
  static constexpr const char* kIpAddressPath = "/";
  static constexpr const char* kLocationPath = "/json.gp?ip=";

  // The geo-IP keys, one per field.
  static constexpr const char* CITY = "geoplugin_city";
  static constexpr const char* REGION = "geoplugin_region";
  static constexpr const char* COUNTRY_CODE = "geoplugin_countryCode";
  static constexpr const char* COUNTRY_NAME = "geoplugin_countryName";
  static constexpr const char* CONTINENT_CODE = "geoplugin_continentCode";
  static constexpr const char* CONTINENT_NAME = "geoplugin_continentName";
  static constexpr const char* TIMEZONE = "geoplugin_timezone";
  static constexpr const char* CURRENCY_CODE = "geoplugin_currencyCode";

  // Null settings: DeviceLocationSettings::Load(). Null clock: the system's clock; the request
  // time-outs are measured on it (tests give a manual one).
  explicit DeviceLocationManager(std::shared_ptr<DeviceLocationSettings> settings = nullptr,
                                 std::shared_ptr<const Platform::Clock> realClock = nullptr);
  ~DeviceLocationManager() override;
  DeviceLocationManager(const DeviceLocationManager&) = delete;
  DeviceLocationManager& operator=(const DeviceLocationManager&) = delete;

  const std::shared_ptr<DeviceLocationSettings>& Settings() const { return _settings; }

  // The IP-echo endpoint (ipEchoUrl + "/") and the geo-IP endpoint without the address.
  std::string GET_IP_ADDRESS_URL() const;
  std::string GET_LOCATION_URL() const;

  // Starts RetrieveIpAndLocationData and answers IN_PROGRESS.
  ServiceStatus Init() override;
  // Empties the nine texts; IsDataAlreadyAvailable keeps its value.
  void Reset() override;

  // Raises OnInitialized (this, SUCCESS or FAILURE) with the answer of
  // FetchLocationDataForCurrentDevice.
  Platform::Promise<void> RetrieveIpAndLocationData();
  // Fetches the address first when Ip() is empty (false when that fails), then the location.
  Platform::Promise<bool> FetchLocationDataForCurrentDevice();
  // The device's public address (IPv4 or IPv6), which also becomes Ip(); none on failure.
  Platform::Promise<std::optional<std::string>> FetchPublicIPv4();
  // The location of the address; false, with a warning, when it is not an IP address.
  Platform::Promise<bool> FetchLocationDataWithPublicIp(std::string ipv4);
  // Stores the eight fields an answer sets; whether it set any (then IsDataAlreadyAvailable
  // turns true for good). An answer that is not a JSON object sets none.
  bool FillInformationWithResponse(const Platform::JsonNode& response);
  // Stores a non-empty value in the field and answers true; an empty value changes nothing.
  static bool DidSetPropertyWithValue(std::string& field, std::string value);

  // A dotted IPv4 address or an IPv6 address, nothing else (no blanks, ports or zones).
  static bool IsIpAddress(std::string_view text);

  // Each answers its field when set, else looks the location up (GetIp: the address) and
  // answers the field as it then is, possibly "".
  Platform::Promise<std::string> GetIp();
  Platform::Promise<std::string> GetApproxCity();
  Platform::Promise<std::string> GetRegionName();
  Platform::Promise<std::string> GetCountryCode();
  Platform::Promise<std::string> GetCountryName();
  Platform::Promise<std::string> GetContinentCode();
  Platform::Promise<std::string> GetContinentName();
  Platform::Promise<std::string> GetTimezone();
  Platform::Promise<std::string> GetCurrencyCode();

  bool IsDataAlreadyAvailable() const { return _isDataAlreadyAvailable; }
  const std::string& Ip() const { return _ip; }
  const std::string& ApproxCity() const { return _approxCity; }
  const std::string& Region() const { return _region; }
  const std::string& CountryCode() const { return _countryCode; }
  const std::string& CountryName() const { return _countryName; }
  const std::string& ContinentCode() const { return _continentCode; }
  const std::string& ContinentName() const { return _continentName; }
  const std::string& Timezone() const { return _timezone; }
  const std::string& CurrencyCode() const { return _currencyCode; }

 private:
  using Field = std::string DeviceLocationManager::*;
  // FetchPublicIPv4; locateWhenLate: an address that comes after the time-out is looked up too.
  Platform::Promise<std::optional<std::string>> FetchAddress(bool locateWhenLate);
  Platform::Promise<std::string> GetField(Field field);

  std::shared_ptr<DeviceLocationSettings> _settings;
  std::shared_ptr<const Platform::Clock> _realClock;
  // Continuations hold it weakly: once the manager is gone, late answers find it expired.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  bool _isDataAlreadyAvailable = false;
  std::string _ip;
  std::string _approxCity;
  std::string _region;
  std::string _countryCode;
  std::string _countryName;
  std::string _continentCode;
  std::string _continentName;
  std::string _timezone;
  std::string _currencyCode;
};

}  // namespace Selvik::Services::ExternalServices::Location
