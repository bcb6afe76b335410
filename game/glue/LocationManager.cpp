/*
 * Decides whether the player counts as being in the target country, going from cheap local tests
 * to a network lookup. OnCreate takes a forced or cached answer, or else hands over to
 * DetectCountry, whose paths end in SetMatch, where the state is written and listeners are told.
 * IsMatchingIP makes one request per Attempt, and its promise is settled by the response, an error
 * or the TimeOut routine, whichever comes first. OnAnswer may call IsMatchingIP again, so retries
 * form a chain of attempts that share the counter _nbTries, which DetectCountry sets to zero
 * first.
 */
#include "game/glue/LocationManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "backoffice/http/WebRequest.h"
#include "core/persistence/DataCache.h"
#include "core/tools/SelvikerChecker.h"
#include "game/glue/LocationChangerConsoleCommand.h"
#include "game/glue/LocationChangerFakeConsoleCommand.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/ErrorMessage.h"
#include "platform/HttpResponse.h"
#include "platform/HttpTransfer.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/TimeZone.h"
#include "platform/TypeRegistry.h"
#include "platform/WebRequests.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(LocationManager, LocationManager::kFullName);

namespace {

// The shared prefix lets the lines of one check be filtered out of the engine's log.
void Log(const std::string& text) { Platform::Log::Info("[Location] " + text); }

// Why a lookup could not decide; the check then counts as a match and caches nothing.
class UndecidedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

// One request of a lookup. The first of answer, error and time-out wins; `answered` makes the
// others do nothing.
struct LocationManager::Attempt {
  // Handed to the caller while still pending; whoever settles it sets `answered` first.
  Platform::Promise<bool> promise;
  Platform::HttpTransfer transfer;
  // Position in the chain of retries, counted from 1; used in log lines only.
  int number = 0;
  bool answered = false;
};

// The temporary pointer from Load lives until the delegated constructor has copied every value, so
// the manager keeps no reference to the settings asset.
LocationManager::LocationManager() : LocationManager(*LocationSettings::Load()) {}

LocationManager::LocationManager(const LocationSettings& settings)
    : fakeMatch(settings.fakeMatch),
      maxNetworkTries(settings.maxNetworkTries),
      maxNetworkTimeout(settings.maxNetworkTimeout),
      cacheHours(settings.cacheHours),
      country(settings.country),
      geolocationUrl(settings.geolocationUrl) {}

// The added second lifts an offset just short of a full hour: 28799 s becomes 28800 / 3600 = 8,
// while an exact 28800 s still floors to 8.
int LocationManager::TimeZoneHours(int utcOffsetSeconds) {
  // Floored, not truncated: truncation would turn UTC-3 (-3 h + 1 s) into -2.
  return static_cast<int>(std::floor((static_cast<double>(utcOffsetSeconds) + 1.0) / 3600.0));
}

int LocationManager::GetTimeZone() { return TimeZoneHours(Platform::TimeZone::UtcOffsetSeconds()); }

bool LocationManager::IsMatchingTimeZone(int hours) const {
  return std::find(country.timeZones.begin(), country.timeZones.end(), hours) != country.timeZones.end();
}

bool LocationManager::IsMatchingLanguage(Platform::SystemLanguage language) const {
  return std::find(country.languages.begin(), country.languages.end(), language) != country.languages.end();
}

bool LocationManager::IsMatchingCarrier(const std::optional<std::string>& carrier) const {
  if (!carrier) return false;
  return std::find(country.carriers.begin(), country.carriers.end(), *carrier) != country.carriers.end();
}

void LocationManager::OnCreate() {
  // Cleared first because the IP lookup answers later; until SetMatch runs, Init reports false.
  _init = false;
  if (fakeMatch) {
    // This answer is cached too, so it still applies after fakeMatch is switched off, until its
    // lifetime ends or the cache entry is removed.
    SetMatch(true, true);
    return;
  }
  // Absent once past its lifetime; a value that is not a boolean is no answer either.
  const Platform::JsonNode cached = Selvik::Shell::DataCache::GetValue(kCacheKey);
  if (cached.IsBool()) {
    Log("Using existing cache...");
    // Not cached again: writing it here would restart cacheHours at each start, and the location
    // would never be checked afresh.
    SetMatch(cached.AsBool(), false);
    return;
  }
  DetectCountry();
}

// Runs the tests in a fixed order and stops at the first that decides. A foreign time zone ends it
// without a request, and so does a target language in a matching zone; only a matching zone with
// another language reaches the network.
void LocationManager::DetectCountry() {
  _nbTries = 0;
  const std::optional<std::string> carrier = GetCarrier();
  if (IsMatchingCarrier(carrier)) {
    // Never on this platform (no carrier name); kept so the order of tests reads as designed.
    Log("Matching Carrier: " + *carrier);
    SetMatch(true, true);
    return;
  }
  Log("Non-matching Carrier: " + carrier.value_or(""));

  const int timeZone = GetTimeZone();
  if (!IsMatchingTimeZone(timeZone)) {
    Log("Non-matching TimeZone: " + std::to_string(timeZone));
    SetMatch(false, true);
    return;
  }
  Log("Matching TimeZone: " + std::to_string(timeZone));

  const Platform::SystemLanguage language = GetLanguage();
  const std::string languageName(Platform::SystemLanguageName(language));
  if (IsMatchingLanguage(language)) {
    Log("Matching Language: " + languageName);
    SetMatch(true, true);
    return;
  }
  Log("Non-matching Language: " + languageName);

  // The lookup may outlast this component, so the callbacks hold a handle and test it before
  // touching any member.
  Platform::Handle<LocationManager> self(this);
  IsMatchingIP().Then(
      [self](bool match) {
        if (!self) return;
        Log(match ? "Matching IP Location" : "Non-matching IP Location");
        self->SetMatch(match, true);
      },
      [self](std::exception_ptr error) {
        if (!self) return;
        // Undecided: counts as a match for this run, and the next start asks again.
        Log("IP Location undecided: " + Platform::ErrorMessage(error));
        self->SetMatch(true, false);
      });
}

// Returns at once with a pending promise. The time-out is started before the request, but reads
// attempt->transfer only after its wait, when the request has been stored there.
Platform::Promise<bool> LocationManager::IsMatchingIP() {
  auto attempt = std::make_shared<Attempt>();
  attempt->number = ++_nbTries;
  StartRoutine(TimeOut(attempt));

  Log("Starting request #" + std::to_string(attempt->number));
  attempt->transfer = Platform::WebRequests::Get(geolocationUrl + kLookupPath, {},
                                                 Selvik::Tools::NET::WebRequest::kGetTimeoutSeconds);
  Platform::Handle<LocationManager> self(this);
  // The callbacks share ownership of the attempt, which must outlive this function; each leaves it
  // alone once it has been answered.
  attempt->transfer.Response().Then(
      [self, attempt](const Platform::HttpResponse& response) {
        if (attempt->answered || !self) return;
        self->OnAnswer(attempt, response);
      },
      [attempt](std::exception_ptr error) {
        if (attempt->answered) return;
        // Transport errors are fixed texts ("Cannot resolve destination host"...), not answers.
        Platform::Log::Info("Location error: " + Platform::ErrorMessage(error));
        attempt->answered = true;
        attempt->promise.Reject(error);
      });
  return attempt->promise;
}

// Sorts a response into retry, undecided or decided. The test for non-JSON comes before the HTTP
// status, so an error page in HTML is retried, whereas a JSON answer with an error status is
// rejected at once.
void LocationManager::OnAnswer(const std::shared_ptr<Attempt>& attempt, const Platform::HttpResponse& response) {
  const Platform::JsonNode answer = Platform::JsonNode::Parse(response.body);
  // The answer holds the player's address and city: the status and the country code only.
  const bool hasCode = answer.IsObject() && answer.HasKey("countryCode") && answer["countryCode"].IsString();
  Log("Response #" + std::to_string(attempt->number) + ": status " + std::to_string(response.status) +
      ", countryCode " + (hasCode ? answer["countryCode"].Value() : std::string(answer.IsAbsent() ? "null" : "none")));

  if (answer.IsAbsent()) {
    // Not JSON at all: asked again at once while tries remain.
    if (_nbTries <= maxNetworkTries) {
      // `answered` stays false while the retry runs, so this attempt's own time-out still bounds
      // the chain. With 5 seconds and a retry sent after 1, the first attempt rejects at 5,
      // although the retry's own limit would be 6; the retry's later result is then ignored.
      IsMatchingIP().Then(
          [attempt](bool match) {
            if (attempt->answered) return;
            attempt->answered = true;
            attempt->promise.Resolve(match);
          },
          [attempt](std::exception_ptr error) {
            if (attempt->answered) return;
            attempt->answered = true;
            attempt->promise.Reject(error);
          });
      return;
    }
    // With maxNetworkTries at 5, requests 1 to 5 each allow another; the sixth finds 6 <= 5 false
    // and ends here.
    attempt->answered = true;
    attempt->promise.Reject(UndecidedError("no JSON answer after " + std::to_string(_nbTries) + " requests"));
    return;
  }

  // The answer is final from here on: each branch below settles the promise exactly once.
  attempt->answered = true;
  // A body whose "status" is "fail" is undecided even when the HTTP status reports success.
  const bool failedStatus = answer.IsObject() && answer.HasKey("status") && answer["status"].Value() == "fail";
  if (!response.IsSuccess() || failedStatus) {
    attempt->promise.Reject(UndecidedError("the answer has an error status"));
    return;
  }
  if (!answer.IsObject()) {
    attempt->promise.Reject(UndecidedError("the answer is not a JSON object"));
    return;
  }
  if (!hasCode) {
    attempt->promise.Reject(UndecidedError("the answer has no countryCode"));
    return;
  }
  // The comparison is exact, case included: "cn" would not match "CN".
  attempt->promise.Resolve(answer["countryCode"].Value() == country.countryCode);
}

// Takes the shared pointer by value, so the coroutine keeps the attempt alive across the wait.
Platform::Routine LocationManager::TimeOut(std::shared_ptr<Attempt> attempt) {
  co_await Platform::WaitSeconds{maxNetworkTimeout};
  if (attempt->answered) co_return;
  // Set before Abort, so that an error raised by the aborted transfer finds the attempt answered
  // and does not reject it a second time.
  attempt->answered = true;
  attempt->transfer.Abort();
  attempt->promise.Reject(std::runtime_error(kTimeoutMessage));
}

void LocationManager::SetMatch(bool match, bool cacheValue) {
  Log(match ? "Match" : "No Match");
  // Both fields are written before onInitialized is raised, so a listener that asks Init or
  // IsMatching already gets the final answer.
  _init = true;
  _isMatching = match;
  if (cacheValue) {
    Selvik::Shell::DataCache::CacheValue(kCacheKey, Platform::JsonNode(match), cacheHours,
                                         Selvik::Shell::TIME_UNIT::Hours);
    Log("Setting cache...");
  }
  onInitialized.Invoke();
}

void LocationManager::RegisterConsoleCommands(const std::function<bool()>& isStaffDevice) {
  // The commands change what the game believes of the player's country: staff devices only.
  const bool staff = isStaffDevice ? isStaffDevice() : Selvik::Tools::SelvikerChecker::IsSelviker("");
  if (!staff) return;
  Platform::Console::Register(kResetCommandPath, std::make_shared<LocationChangerConsoleCommand>());
  Platform::Console::Register(kSetCommandPath, std::make_shared<LocationChangerFakeConsoleCommand>());
}

}  // namespace Parvenza
