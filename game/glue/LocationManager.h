// LocationManager: decides once per start whether the player is in the target country (China):
// a time-zone test, then the system language, then, only when those disagree, an
// IP-geolocation lookup with retries and a time-out. The answer is cached for cacheHours in the
// key-value cache under "LocationMatchesKey"; the settings panel waits for it and shows it as
// GameSettings::IsInChina.
//
//   LocationManager* location = LocationManager::Instance();   // found, or created and started
//   if (location && location->Init()) inChina = location->IsMatching();
//   LocationManager::RegisterConsoleCommands();                  // staff devices only
//
// Decision order when the component wakes: forced (fakeMatch: match, cached); a cached answer
// still within its lifetime; the time zone (a zone not in the target's list ends with "no
// match", cached); the language (a target language ends with "match", cached); the IP lookup.
// An undecided lookup (no network, a transport error, the time-out, an answer that is not a JSON
// object, an error status, no "countryCode") counts as "match" and is not cached, so the next
// start asks again. A decided lookup is cached.
//
// The lookup sends GET <geolocationUrl>/json/. An answer that is not JSON at all is retried at
// once, up to maxNetworkTries more requests; the whole lookup is bounded by maxNetworkTimeout
// seconds of game time after the first request. The answer carries the player's address and
// city: only its HTTP status and country code are ever logged.
//
// Logs go to the engine's log, "[Location] " lines. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/runtime/SceneSingleton.h"
#include "game/glue/LocationSettings.h"
#include "platform/Device.h"
#include "platform/Promise.h"
#include "platform/Routines.h"
#include "platform/ui/UIEvent.h"

namespace Platform {
struct HttpResponse;
}

namespace Parvenza {

class LocationManager : public Selvik::Tools::Class::SceneSingleton<LocationManager> {
 public:
  static constexpr const char* kFullName = "LocationManager";
  static constexpr const char* kCacheKey = "LocationMatchesKey";
  static constexpr const char* kLookupPath = "/json/";
  static constexpr const char* kResetCommandPath = "Location/Reset";
  static constexpr const char* kSetCommandPath = "Location/Set";
  // The rejection message of a lookup that ran out of time.
  static constexpr const char* kTimeoutMessage = "Timeout";

  // The tuning from LocationSettings::Load().
  LocationManager();
  explicit LocationManager(const LocationSettings& settings);
  LocationManager(const LocationManager&) = default;

  // The check has finished; then IsMatching is its answer, which never changes in the run.
  bool Init() const { return _init; }
  bool IsMatching() const { return _isMatching; }

  // Whole hours of the local offset from UTC (plus one second, against an offset a hair below a
  // full hour), floored: UTC+5:30 gives 5, UTC-3 gives -3, UTC-3:30 gives -4.
  static int GetTimeZone();
  static int TimeZoneHours(int utcOffsetSeconds);
  bool IsMatchingTimeZone(int hours) const;
  bool IsMatchingLanguage(Platform::SystemLanguage language) const;
  // A carrier that is none never matches.
  bool IsMatchingCarrier(const std::optional<std::string>& carrier) const;
  // No carrier name is read on this platform.
  static std::optional<std::string> GetCarrier() { return std::nullopt; }
  static Platform::SystemLanguage GetLanguage() { return Platform::Device::GetSystemLanguage(); }

  // One IP lookup with its retries: resolves with "the answer's country is the target's";
  // rejects when undecided (see above).
  Platform::Promise<bool> IsMatchingIP();

  // The one place where the answer is set: marks the check finished, stores the answer (and
  // caches it for cacheHours when cacheValue), then raises onInitialized.
  void SetMatch(bool match, bool cacheValue);

  // Registers "Location/Reset" and "Location/Set" in the developer console when the device is a
  // staff device (isStaffDevice; by default the staff-device check); nothing otherwise.
  static void RegisterConsoleCommands(const std::function<bool()>& isStaffDevice = {});

  // Editor values (LocationSettings documents each).
  bool fakeMatch = false;
  int maxNetworkTries = 5;
  float maxNetworkTimeout = 5;
  int cacheHours = 168;
  TargetCountry country;
  std::string geolocationUrl = LocationSettings::kDefaultGeolocationUrl;
  // Raised when the answer is set.
  Platform::UIEvent<> onInitialized;

 protected:
  // Wake: runs the decision above.
  void OnCreate() override;

 private:
  struct Attempt;

  void DetectCountry();
  void OnAnswer(const std::shared_ptr<Attempt>& attempt, const Platform::HttpResponse& response);
  Platform::Routine TimeOut(std::shared_ptr<Attempt> attempt);

  bool _init = false;
  bool _isMatching = false;
  int _nbTries = 0;
};

}  // namespace Parvenza
