// CommonEvents: menus, the session count and the network reachability. The first use in a run
// counts one session (stored under CACHE_KEY, kept at logout) and reports "reachability" and
// "session count" (event and user property); each OpenMenu closes the menu open before it.
//
//   CommonEvents::OpenMenu("home");   // first use: "reachability", "session count", "open menu"
//   CommonEvents::OpenMenu("shop");   // "close menu" {"name": "home", "time": s}, "open menu"
//   // "close menu" carries "menu": "home"; "open menu" carries "menu": "shop"
//
// Main thread only; needs the service registry's AnalyticsCenter (without it the call is logged
// and does nothing, so no session is counted before the center exists).
#pragma once

#include <string>
#include <string_view>

namespace Selvik::Services::ExternalServices::Analytics {

class AnalyticsCenter;

class CommonEvents {
 public:
  CommonEvents() = delete;

  static constexpr std::string_view CACHE_KEY = "COMMON_EVENTS_CACHEKEY";

  static void OpenMenu(const std::string& menu);

#ifdef PARVENZA_TEST_HOOKS
  // Tests: back to the state of a new run (the stored record stays).
  static void ResetForTests();
#endif

 private:
  static void Init(AnalyticsCenter& center);
  static void CloseMenu(AnalyticsCenter& center);
  static void Save();

  static int _sessionCount;
  static bool _alreadyInit;
  // Game time (GameTimer, seconds) at which the current menu opened.
  static float _lastOpenedMenuTime;
};

}  // namespace Selvik::Services::ExternalServices::Analytics
