/*
 * Counts attempts, retries and cleared levels per game mode and turns the start and end of a game
 * into analytics events. StartGame writes the level and mode into the analytics center and the
 * time into a static; EndGame reads them back, so a start has to come first. Both fetch the
 * center, then call Init, which loads the stored counters once per run before they are touched.
 * Save is reached from EndGame alone, so what a start adds is stored when a later EndGame gets
 * that far.
 */
#include "services/analytics/HyperCasualGameEvents.h"

#include "core/json/DictionnaryExtensions.h"
#include "core/logging/ShellLog.h"
#include "core/persistence/DataCache.h"
#include "core/runtime/GameTimer.h"
#include "core/services/ServicesManager.h"
#include "platform/TestHooks.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/ProvidersNaming.h"
#include "services/analytics/internal/CenterLookup.h"

namespace Selvik::Services::ExternalServices::Analytics {
namespace {

using Shell::DataCache;
using Shell::GameTimer;
using Shell::LogSource;
using Shell::ShellLog;
using Shell::TIME_UNIT;
using Tools::Extensions::DictionnaryExtensions;

constexpr std::string_view kNone = "NONE";

// Receivers of the skin, score, attempt, reached, retry and time events and of the user property.
// "start game" and "end game" go through SendGamePlayEvent instead and do not use this list.
std::vector<std::string> GamePlayExceptAmplitude() {
  return AnalyticsCenter::GetGamePlayProviders(ProvidersNaming::AMPLITUDE);
}

// Copies each member of the stored object into the map (numbers read as ints).
void Load(const Platform::JsonNode& record, std::string_view field, Tools::Dictionary<std::string, int>& into) {
  const Platform::JsonNode object = record[field];
  // A field that is not an object leaves its map as it was, which is empty when called from Init,
  // and the other fields still load.
  if (!object.IsObject()) return;
  for (auto [key, value] : object.Members()) into.insert_or_assign(key, value.AsInt());
}

}  // namespace

bool HyperCasualGameEvents::_initialized = false;
// A second StartGame before an EndGame overwrites this, so the elapsed time runs from the latest
// start.
float HyperCasualGameEvents::_timeGameStarted = 0;
HyperCasualGameEvents::Counts HyperCasualGameEvents::_numberOfAttempt;
HyperCasualGameEvents::Counts HyperCasualGameEvents::_numberOfRetry;
HyperCasualGameEvents::Counts HyperCasualGameEvents::_lastStageCleared;
AnalyticsCenter* HyperCasualGameEvents::_analyticsCenter = nullptr;
Platform::Handle<ServicesManager> HyperCasualGameEvents::_centerRegistry;

AnalyticsCenter* HyperCasualGameEvents::Center() {
  // Kept once found; fetched again only when the registry that owned it is gone.
  if (_analyticsCenter && _centerRegistry) return _analyticsCenter;
  _analyticsCenter = internal::FindCenter("HyperCasualGameEvents");
  // After a failed lookup both statics are null, so the next call searches again instead of
  // keeping the failure.
  _centerRegistry = _analyticsCenter ? ServicesManager::Instance() : nullptr;
  return _analyticsCenter;
}

// Must run before the counters are read or changed: a later first call would clear what had been
// counted. With no stored record the maps stay empty, and StartGame and EndGame then add their own
// defaults (0 attempts, 0 retries, -1 cleared).
void HyperCasualGameEvents::Init() {
  if (_initialized) return;
  _initialized = true;
  _numberOfAttempt.clear();
  _numberOfRetry.clear();
  _lastStageCleared.clear();
  const Platform::JsonNode record = DataCache::GetJSONObject(CACHE_KEY);
  if (record.IsAbsent()) return;
  Load(record, "numberOfRetries", _numberOfRetry);
  Load(record, "lastStageCleared", _lastStageCleared);
  Load(record, "numberOfAttempt", _numberOfAttempt);
}

// The three field names must match those read in Init, including "numberOfRetries", which differs
// from its member's name. Changing one side alone would lose that counter at the next run.
void HyperCasualGameEvents::Save() {
  Platform::JsonNode record = Platform::JsonNode::Object();
  record.Add("numberOfRetries", DictionnaryExtensions::ConvertToJSON(_numberOfRetry));
  record.Add("lastStageCleared", DictionnaryExtensions::ConvertToJSON(_lastStageCleared));
  record.Add("numberOfAttempt", DictionnaryExtensions::ConvertToJSON(_numberOfAttempt));
  DataCache::CacheJSONObject(CACHE_KEY, record, -1, TIME_UNIT::Milliseconds, /*keepOnLogout=*/false);
}

void HyperCasualGameEvents::StartGame(const std::string& modeName, int level, ParameterMap customParameters) {
  // The explicit empty string_view selects the overload with a skin, which treats it as no skin.
  StartGame(modeName, level, std::string_view(), std::move(customParameters));
}

void HyperCasualGameEvents::StartGame(const std::string& modeName, int level, std::string_view skinName,
                                      ParameterMap customParameters) {
  AnalyticsCenter* center = Center();
  // Without a center the start is not counted or timed either, since the counters are reached only
  // after this check.
  if (!center) return;
  Init();
  _timeGameStarted = GameTimer::GetTime();
  // EndGame takes a negative level here as "no game started", so levels must be 0 or higher for
  // their end to be reported.
  center->lastLevelStarted = level;
  center->lastModeNameStarted = modeName;

  const std::string modeLevel = modeName + std::to_string(level);
  // The two references stay valid because each points into a different map and nothing more is
  // inserted into that map below. The cleared level is only compared, so a copy is enough.
  int& attempts = _numberOfAttempt.try_emplace(modeName, 0).first->second;
  int& retries = _numberOfRetry.try_emplace(modeLevel, 0).first->second;
  const int cleared = _lastStageCleared.try_emplace(modeName, -1).first->second;
  // With level 3 cleared in "classic", starting level 4 adds an attempt to "classic", while
  // starting level 2 adds a retry to "classic2". In a new mode the cleared level is -1, so even
  // level 0 is an attempt.
  if (cleared < level)
    ++attempts;
  else
    ++retries;

  if (!skinName.empty()) center->SendEvent(std::string(PLAY_SKIN), GamePlayExceptAmplitude(), 1, {{"name", skinName}});

  // Both counts are sent after the increment, so a first start reports attempt 1. The attempt
  // count belongs to the mode, not to this level: after two failed attempts at level 4, a first
  // replay of cleared level 2 reports attempt 2 and retry 1.
  ParameterMap parameters = {{"skin name", skinName.empty() ? kNone : skinName}, {"attempt", attempts}, {"retry", retries}};
  // With replace off, a custom parameter named like a built-in one, such as "attempt", does not
  // override it.
  DictionnaryExtensions::Add(parameters, customParameters, /*replace=*/false);
  center->SendGamePlayEvent(std::string(GAME_STARTED), 1, parameters);
}

void HyperCasualGameEvents::EndGame(COMPLETION_STATUS status, float score, std::string_view deathItem,
                                    int completionRate, ParameterMap customParameters) {
  AnalyticsCenter* center = Center();
  if (!center) return;
  Init();
  if (center->lastLevelStarted < 0) {
    ShellLog::LogWarning(LogSource::Analytics, "HyperCasualGameEvents: EndGame without a StartGame in this run: nothing sent.");
    return;
  }
  const float elapsed = GameTimer::GetTime() - _timeGameStarted;
  const std::string mode = center->lastModeNameStarted;
  const int level = center->lastLevelStarted;

  ParameterMap ended = {{"score", score},
                        {"status", CompletionStatusName(status)},
                        {"death item", deathItem.empty() ? kNone : deathItem},
                        {"completion", completionRate},
                        {"time", elapsed}};
  DictionnaryExtensions::Add(ended, customParameters, /*replace=*/false);
  center->SendGamePlayEvent(std::string(GAME_ENDED), 1, ended);
  center->SendEvent(std::string(GAME_SCORE), GamePlayExceptAmplitude(), 1, {{"score", score}});

  // One map for the events below: each send adds its standard parameters to it, and the next
  // send moves them to "custom " keys.
  ParameterMap shared = ParameterMap::New();
  // References, so that the changes below land in the maps that Save writes.
  int& cleared = _lastStageCleared.try_emplace(mode, -1).first->second;
  int& attempts = _numberOfAttempt.try_emplace(mode, 0).first->second;
  if (cleared < level) {
    // The attempt count travels as the event's value and has to be sent before the reset below: a
    // win at the third attempt sends 3, then the count returns to 0.
    center->SendEvent(std::string(GAME_ATTEMPT), GamePlayExceptAmplitude(), static_cast<float>(attempts), shared);
    if (status == COMPLETION_STATUS::COMPLETE) {
      center->SendEvent(std::string(GAME_REACHED), GamePlayExceptAmplitude(), 1, shared);
      // The cleared level can jump: winning level 6 when 3 was the highest stores 6, and later
      // starts of levels 4 and 5 count as retries.
      cleared = level;
      attempts = 0;
      center->SetUserProperty(std::string(GAME_REACHED), level, GamePlayExceptAmplitude());
    }
  } else {
    center->SendEvent(std::string(GAME_RETRY), GamePlayExceptAmplitude(), 1, shared);
  }
  // Has to follow the updates above, or a win would be stored with the old cleared level and
  // attempt count.
  Save();
  center->SendEvent(std::string(GAME_TIME), GamePlayExceptAmplitude(), elapsed, shared);
}

void HyperCasualGameEvents::EndGameSuccess(float score, ParameterMap customParameters) {
  EndGame(COMPLETION_STATUS::COMPLETE, score, {}, 100, std::move(customParameters));
}

void HyperCasualGameEvents::EndGameFailed(std::string_view deathItem, int completionRate,
                                          ParameterMap customParameters) {
  // The -1 also goes out as the value of "game score", which EndGame sends whatever the status.
  EndGame(COMPLETION_STATUS::FAIL, -1, deathItem, completionRate, std::move(customParameters));
}

#ifdef PARVENZA_TEST_HOOKS
void HyperCasualGameEvents::ResetForTests() {
  // With the flag down, the next start or end that finds a center loads the stored record again.
  _initialized = false;
  _timeGameStarted = 0;
  _numberOfAttempt.clear();
  _numberOfRetry.clear();
  _lastStageCleared.clear();
  _analyticsCenter = nullptr;
  _centerRegistry = nullptr;
}
PARVENZA_TEST_RESET("HyperCasualGameEvents", State, &HyperCasualGameEvents::ResetForTests);
#endif

}  // namespace Selvik::Services::ExternalServices::Analytics
