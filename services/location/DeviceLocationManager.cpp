/*
 * Finds the device's public address and then its approximate place, by two web requests made one
 * after the other. The first stores _ip; the second puts that address in its URL and fills the
 * text fields from the JSON answer. The getters answer from a filled field or start the requests.
 * Each request has its own promise, settled by the answer, the failure or the time limit,
 * whichever comes first. Continuations that use the manager first check a weak pointer to _alive,
 * since an answer may come after its destruction.
 */
#include "services/location/DeviceLocationManager.h"
#include "platform/ErrorMessage.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <exception>
#include <functional>
#include <utility>

#include "backoffice/http/UrlEncoding.h"
#include "backoffice/http/WebRequest.h"
#include "core/logging/ShellLog.h"
#include "core/runtime/MainThreadExecutor.h"
#include "platform/Routines.h"
#include "platform/TypeRegistry.h"
#include "platform/WebError.h"

namespace Selvik::Services::ExternalServices::Location {
namespace {

using Platform::JsonNode;
using Platform::Promise;
using Shell::LogSource;
using Shell::ShellLog;
using Tools::NET::UrlEncoding;
using Tools::NET::WebRequest;

constexpr const char* kIpFailure = "LocationManager - Failed to fetch device public ip : ";
constexpr const char* kLocationFailure = "LocationManager - Failed to fetch location data : ";

// Gives an empty string for a text of blanks only. For " Paris\n", first is 1 and last is 5, so
// five characters are kept.
std::string TrimWhiteSpace(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kWhiteSpace);
  return std::string(text.substr(first, last - first + 1));
}

// The base URL without its trailing slashes, so that base + "/path" has one.
std::string JoinUrl(std::string_view base, std::string_view path) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) + std::string(path);
}

// Once `seconds` of real time on `clock` have passed, runs `expire` unless `result` settled
// before. The request itself goes on: its answer, should it come later, is still handled (its
// continuation finds `result` settled). The web requests below have a fixed bound of their own
// (30 s), too long for a service the registry gives 10 s.
Platform::Routine ExpireWhenLate(std::function<bool()> settled, std::shared_ptr<const Platform::Clock> clock,
                                 double deadline, std::function<void()> expire) {
  // A named awaitable: g++ 12 destroys a temporary one holding a lambda twice.
  Platform::WaitUntil settledOrLate{
      [settled, clock, deadline] { return settled() || clock->MonotonicSeconds() >= deadline; }};
  co_await settledOrLate;
  // The wait ends for either reason, so the promise is asked again: one settled in time must not
  // be reported as late.
  if (!settled()) expire();
}

template <class T>
void ExpireAfter(const Promise<T>& result, const std::shared_ptr<const Platform::Clock>& clock, double seconds,
                 std::function<void()> expire) {
  if (!result.IsPending()) return;
  // The deadline is a fixed point on the clock, not a countdown: started at 100 s with a limit of
  // 10, it expires at 110. The lambda holds its own copy of the promise, because the routine
  // outlives this call.
  Shell::MainThreadExecutor::ExecuteRoutine(ExpireWhenLate([result] { return !result.IsPending(); }, clock,
                                                           clock->MonotonicSeconds() + seconds, std::move(expire)));
}

}  // namespace

// Both arguments may be null: the settings are then loaded, and the clock is the system's.
DeviceLocationManager::DeviceLocationManager(std::shared_ptr<DeviceLocationSettings> settings,
                                             std::shared_ptr<const Platform::Clock> realClock)
    : _settings(settings ? std::move(settings) : DeviceLocationSettings::Load()),
      _realClock(realClock ? std::move(realClock) : std::make_shared<Platform::SystemClock>()) {}

DeviceLocationManager::~DeviceLocationManager() = default;

std::string DeviceLocationManager::GET_IP_ADDRESS_URL() const { return JoinUrl(_settings->ipEchoUrl, kIpAddressPath); }

std::string DeviceLocationManager::GET_LOCATION_URL() const { return JoinUrl(_settings->geoIpUrl, kLocationPath); }

// The outcome is not known on return; it comes later through OnInitialized.
ServiceStatus DeviceLocationManager::Init() {
  RetrieveIpAndLocationData();
  return ServiceStatus::IN_PROGRESS;
}

// An emptied field is what makes its getter fetch again, so a new text field with a getter belongs
// in this list too.
void DeviceLocationManager::Reset() {
  for (Field field : {&DeviceLocationManager::_ip, &DeviceLocationManager::_approxCity, &DeviceLocationManager::_region,
                      &DeviceLocationManager::_countryCode, &DeviceLocationManager::_countryName,
                      &DeviceLocationManager::_continentCode, &DeviceLocationManager::_continentName,
                      &DeviceLocationManager::_timezone, &DeviceLocationManager::_currencyCode}) {
    (this->*field).clear();
  }
}

Promise<void> DeviceLocationManager::RetrieveIpAndLocationData() {
  std::weak_ptr<bool> alive = _alive;
  return FetchLocationDataForCurrentDevice().Then([this, alive](bool found) {
    // Without the manager there is neither an event to raise nor a sender to pass.
    if (alive.expired()) return;
    OnInitialized.Invoke(this, found ? ServiceStatus::SUCCESS : ServiceStatus::FAILURE);
  });
}

Promise<bool> DeviceLocationManager::FetchLocationDataForCurrentDevice() {
  // A known address saves the first request.
  if (!_ip.empty()) return FetchLocationDataWithPublicIp(_ip);
  std::weak_ptr<bool> alive = _alive;
  return FetchAddress(/*locateWhenLate=*/true).Then([this, alive](const std::optional<std::string>& ip) {
    // Without an address no location request is made. When there is one, FetchAddress has already
    // stored it in _ip, which the next line reads.
    if (!ip || alive.expired()) return Promise<bool>::Resolved(false);
    return FetchLocationDataWithPublicIp(_ip);
  });
}

Promise<std::optional<std::string>> DeviceLocationManager::FetchPublicIPv4() {
  return FetchAddress(/*locateWhenLate=*/false);
}

// Resolves with no value on failure instead of rejecting, so callers test the optional. The flag
// decides whether an address that arrives after the time limit still starts the location lookup:
// yes for a full lookup, no when only the address was asked for.
Promise<std::optional<std::string>> DeviceLocationManager::FetchAddress(bool locateWhenLate) {
  Promise<std::optional<std::string>> result;
  std::weak_ptr<bool> alive = _alive;
  WebRequest::DownloadTextFile(GET_IP_ADDRESS_URL())
      .Then(
          [this, alive, result, locateWhenLate](const std::string& body) {
            if (alive.expired()) {
              // Still settled when the manager is gone, so that nobody is left waiting.
              result.Resolve(std::nullopt);
              return;
            }
            // After the time-out the caller has its answer; the address is still worth keeping.
            const bool late = !result.IsPending();
            std::string address = TrimWhiteSpace(body);
            // The body itself is not logged: it may well be the player's address.
            if (!IsIpAddress(address)) {
              if (!late)
                ShellLog::LogError(LogSource::Analytics,
                                   std::string(kIpFailure) + (address.empty() ? "the answer is empty"
                                                                              : "the answer is not an IP address"));
              result.Resolve(std::nullopt);
              return;
            }
            // Stored before the promise settles, because the continuation in
            // FetchLocationDataForCurrentDevice reads the field and not the value it is given.
            _ip = std::move(address);
            if (!late) {
              result.Resolve(_ip);
              return;
            }
            ShellLog::Log(LogSource::Analytics, "LocationManager - Device public ip fetched after its time-out");
            // The lookup this address was for goes on, so its late result fills the fields.
            if (locateWhenLate) FetchLocationDataWithPublicIp(_ip);
          },
          [result](std::exception_ptr error) {
            if (!result.IsPending()) return;  // the time-out was reported already
            ShellLog::LogError(LogSource::Analytics, std::string(kIpFailure) + Platform::ErrorMessage(error));
            result.Resolve(std::nullopt);
          });
  // The limit applies to each request separately: with 10 s, a full lookup may take about 20 s
  // before it gives up.
  ExpireAfter(result, _realClock, _settings->requestTimeoutSeconds, [result] {
    ShellLog::LogError(LogSource::Analytics, std::string(kIpFailure) + Platform::WebError::kTimeout);
    result.Resolve(std::nullopt);
  });
  return result;
}

Promise<bool> DeviceLocationManager::FetchLocationDataWithPublicIp(std::string ipv4) {
  // Checked before any request is made; IPv6 addresses pass as well as IPv4 ones.
  if (!IsIpAddress(ipv4)) {
    ShellLog::LogWarning(LogSource::Analytics, "Please provide a valid IPV4 address");
    return Promise<bool>::Resolved(false);
  }
  Promise<bool> result;
  std::weak_ptr<bool> alive = _alive;
  // The address is appended directly to the location URL, and encoded because an IPv6 address
  // contains colons.
  WebRequest::GetRequest(GET_LOCATION_URL() + UrlEncoding::EncodeComponent(ipv4))
      .Then(
          [this, alive, result](const JsonNode& answer) {
            if (alive.expired()) {
              result.Resolve(false);
              return;
            }
            // After the time-out the caller has its answer; the fields still take this one.
            const bool late = !result.IsPending();
            const bool found = FillInformationWithResponse(answer);
            if (found)
              ShellLog::Log(LogSource::Analytics, late ? "LocationManager - Location data fetched after its time-out"
                                                       : "LocationManager - Location data fetched");
            else if (!late)
              ShellLog::LogError(LogSource::Analytics,
                                 std::string(kLocationFailure) + "the answer holds no location field");
            // A late answer also gets here, when the time limit has already settled the promise
            // with false.
            result.Resolve(found);
          },
          [result](std::exception_ptr error) {
            if (!result.IsPending()) return;  // the time-out was reported already
            ShellLog::LogError(LogSource::Analytics, std::string(kLocationFailure) + Platform::ErrorMessage(error));
            result.Resolve(false);
          });
  ExpireAfter(result, _realClock, _settings->requestTimeoutSeconds, [result] {
    ShellLog::LogError(LogSource::Analytics, std::string(kLocationFailure) + Platform::WebError::kTimeout);
    result.Resolve(false);
  });
  return result;
}

bool DeviceLocationManager::FillInformationWithResponse(const JsonNode& response) {
  // A record held in a node reads as an object too, but is no answer of the service.
  if (!response.IsObject() || response.IsRecord()) return false;

  // Pairs each key of the answer with the member it fills. The address is not among them, as it
  // comes from the other request. The array size is written out, so a further pair needs a larger
  // number.
  const std::array<std::pair<const char*, Field>, 8> keys = {{
      {CITY, &DeviceLocationManager::_approxCity},
      {REGION, &DeviceLocationManager::_region},
      {COUNTRY_CODE, &DeviceLocationManager::_countryCode},
      {COUNTRY_NAME, &DeviceLocationManager::_countryName},
      {CONTINENT_CODE, &DeviceLocationManager::_continentCode},
      {CONTINENT_NAME, &DeviceLocationManager::_continentName},
      {TIMEZONE, &DeviceLocationManager::_timezone},
      {CURRENCY_CODE, &DeviceLocationManager::_currencyCode},
  }};
  // One usable text is enough for success. An answer with the city " Paris " and a null region
  // stores "Paris", leaves the region as it was and returns true.
  bool anySet = false;
  for (const auto& [key, field] : keys) {
    const JsonNode value = response[key];
    // Only texts: a null, a number or an object says nothing about the place.
    if (!value.IsString()) continue;
    if (DidSetPropertyWithValue(this->*field, TrimWhiteSpace(value.Value()))) anySet = true;
  }
  if (anySet) _isDataAlreadyAvailable = true;
  return anySet;
}

bool DeviceLocationManager::DidSetPropertyWithValue(std::string& field, std::string value) {
  // A blank text does not overwrite a value found earlier, nor does it count as found.
  if (value.empty()) return false;
  field = std::move(value);
  return true;
}

bool DeviceLocationManager::IsIpAddress(std::string_view text) {
  // inet_pton needs a terminated string and stops at none of ours; longer texts are no address
  // (the longest IPv6 form, with an embedded IPv4 part, has 45 characters).
  if (text.empty() || text.size() > 45) return false;
  const std::string address(text);
  // Sized for IPv6, so it also has room for the four bytes of an IPv4 result; the parsed bytes
  // themselves are not used.
  in6_addr buffer{};
  // Compared with 1 because inet_pton returns 0 for a malformed text and -1 for an unsupported
  // family, and -1 would read as true.
  return inet_pton(AF_INET, address.c_str(), &buffer) == 1 || inet_pton(AF_INET6, address.c_str(), &buffer) == 1;
}

Promise<std::string> DeviceLocationManager::GetIp() {
  if (!_ip.empty()) return Promise<std::string>::Resolved(_ip);
  // A failed fetch becomes an empty string.
  return FetchPublicIPv4().Then([](const std::optional<std::string>& ip) { return ip.value_or(""); });
}

// Answers at once from a filled field, otherwise runs a full lookup first. An empty string means
// the place is still unknown.
Promise<std::string> DeviceLocationManager::GetField(Field field) {
  if (!(this->*field).empty()) return Promise<std::string>::Resolved(this->*field);
  std::weak_ptr<bool> alive = _alive;
  // The lookup's own result is ignored: it may succeed without this field, so the field itself is
  // read afterwards.
  return FetchLocationDataForCurrentDevice().Then(
      [this, alive, field](bool) { return alive.expired() ? std::string() : this->*field; });
}

// The getters from here on differ only in the member they pass to GetField.
Promise<std::string> DeviceLocationManager::GetApproxCity() { return GetField(&DeviceLocationManager::_approxCity); }
Promise<std::string> DeviceLocationManager::GetRegionName() { return GetField(&DeviceLocationManager::_region); }
Promise<std::string> DeviceLocationManager::GetCountryCode() { return GetField(&DeviceLocationManager::_countryCode); }
Promise<std::string> DeviceLocationManager::GetCountryName() { return GetField(&DeviceLocationManager::_countryName); }
Promise<std::string> DeviceLocationManager::GetContinentCode() {
  return GetField(&DeviceLocationManager::_continentCode);
}
Promise<std::string> DeviceLocationManager::GetContinentName() {
  return GetField(&DeviceLocationManager::_continentName);
}
Promise<std::string> DeviceLocationManager::GetTimezone() { return GetField(&DeviceLocationManager::_timezone); }
Promise<std::string> DeviceLocationManager::GetCurrencyCode() {
  return GetField(&DeviceLocationManager::_currencyCode);
}

PLATFORM_REGISTER_TYPE(DeviceLocationManager, "Selvik.Services.ExternalServices.Location.DeviceLocationManager");

}  // namespace Selvik::Services::ExternalServices::Location
