// HyperCasualGameEvents: game start and end with the attempt, retry and progression bookkeeping
// of each mode, stored under CACHE_KEY (kept across runs, removed at logout).
//
//   HyperCasualGameEvents::StartGame("classic", 3, "pirate");       // "play skin", "start game"
//   HyperCasualGameEvents::EndGameSuccess(1200);                    // "end game", "game score", ...
//   HyperCasualGameEvents::EndGameFailed("water", 40);              // score -1, status "FAIL"
//
// Per mode: the attempts at the stage not cleared yet, the highest level cleared (-1: none), and
// per mode and level (key mode + level, "classic3") the starts of a level cleared before. A start
// above the highest level cleared counts an attempt, any other a retry. A win above it sends
// "game reached", sets the user property "game reached", clears the attempts and raises the
// cleared level; the bookkeeping is saved at every EndGame.
// EndGame reads the mode and level of the center (the last StartGame); without a StartGame in
// the run it is logged and sends nothing.
//
// Main thread only; needs the service registry's AnalyticsCenter, which it keeps once found.
#pragma once

#include <string>
#include <string_view>

#include "core/tools/Dictionary.h"
#include "platform/Handle.h"
#include "services/analytics/COMPLETION_STATUS.h"
#include "services/analytics/ParameterMap.h"

namespace Selvik::Services {
class ServicesManager;
}

namespace Selvik::Services::ExternalServices::Analytics {

class AnalyticsCenter;

class HyperCasualGameEvents {
 public:
  HyperCasualGameEvents() = delete;

  static constexpr std::string_view PLAY_SKIN = "play skin";
  static constexpr std::string_view GAME_STARTED = "start game";
  static constexpr std::string_view GAME_ENDED = "end game";
  static constexpr std::string_view GAME_ATTEMPT = "game attempt";
  static constexpr std::string_view GAME_REACHED = "game reached";
  static constexpr std::string_view GAME_RETRY = "game retry";
  static constexpr std::string_view GAME_SCORE = "game score";
  static constexpr std::string_view GAME_TIME = "game time";
  static constexpr std::string_view CACHE_KEY = "HC_GAME_EVENTS_CACHEKEY";

  // An empty skin name is no skin: no "play skin", and "skin name" is "NONE".
  static void StartGame(const std::string& modeName, int level, std::string_view skinName,
                        ParameterMap customParameters = {});
  static void StartGame(const std::string& modeName, int level, ParameterMap customParameters = {});
  // An empty death item is reported as "NONE".
  static void EndGame(COMPLETION_STATUS status, float score, std::string_view deathItem, int completionRate = 1,
                      ParameterMap customParameters = {});
  static void EndGameSuccess(float score = -1, ParameterMap customParameters = {});
  static void EndGameFailed(std::string_view deathItem, int completionRate, ParameterMap customParameters = {});

#ifdef PARVENZA_TEST_HOOKS
  // Tests: back to the state of a new run (the stored record stays).
  static void ResetForTests();
#endif

 private:
  using Counts = Tools::Dictionary<std::string, int>;

  static AnalyticsCenter* Center();
  static void Init();
  static void Save();

  static bool _initialized;  // the three maps exist
  static float _timeGameStarted;
  static Counts _numberOfAttempt;
  static Counts _numberOfRetry;
  static Counts _lastStageCleared;
  static AnalyticsCenter* _analyticsCenter;
  // The registry the center came from: the center lives as long as that registry.
  static Platform::Handle<ServicesManager> _centerRegistry;
};

}  // namespace Selvik::Services::ExternalServices::Analytics
