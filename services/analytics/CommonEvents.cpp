/*
 * Reports menu openings and closings and, on the first use in a run, the session. OpenMenu runs
 * Init, closes the previous menu, then records and reports the new one. The open menu's name lives
 * in the center while its opening time is a static here, so OpenMenu sets both together.
 */
#include "services/analytics/CommonEvents.h"

#include "core/persistence/DataCache.h"
#include "core/runtime/GameTimer.h"
#include "platform/Device.h"
#include "platform/TestHooks.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/ProvidersNaming.h"
#include "services/analytics/internal/CenterLookup.h"

namespace Selvik::Services::ExternalServices::Analytics {
namespace {

using Shell::DataCache;
using Shell::GameTimer;
using Shell::TIME_UNIT;

std::string_view ReachabilityName(Platform::NetworkReachability reachability) {
  switch (reachability) {
    case Platform::NetworkReachability::NotReachable: return "NotReachable";
    case Platform::NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case Platform::NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value outside the enumerators, which is reported as no connection.
  return "NotReachable";
}

}  // namespace

int CommonEvents::_sessionCount = 0;
bool CommonEvents::_alreadyInit = false;
float CommonEvents::_lastOpenedMenuTime = 0;

void CommonEvents::OpenMenu(const std::string& menu) {
  AnalyticsCenter* center = internal::FindCenter("CommonEvents");
  if (!center) return;
  Init(*center);
  // Must come before the two assignments below, since CloseMenu reads the old name and time.
  // Opening the same menu twice also closes and reopens it; an empty name counts as no open menu.
  if (!center->lastOpenedMenuName.empty()) CloseMenu(*center);
  center->lastOpenedMenuName = menu;
  _lastOpenedMenuTime = GameTimer::GetTime();
  center->SendGamePlayEvent("open menu", 1, {{"name", menu}});
}

void CommonEvents::CloseMenu(AnalyticsCenter& center) {
  Init(center);
  // The duration is both the event's value and its "time" parameter: opened at 12.5 and closed at
  // 20 gives 7.5 in both.
  const float seconds = GameTimer::GetTime() - _lastOpenedMenuTime;
  center.SendGamePlayEvent("close menu", seconds, {{"name", center.lastOpenedMenuName}, {"time", seconds}});
}

void CommonEvents::Init(AnalyticsCenter& center) {
  if (_alreadyInit) return;
  // Set before the sends, so the Init call inside CloseMenu, or any later one, returns at once.
  _alreadyInit = true;
  const Platform::JsonNode record = DataCache::GetJSONObject(CACHE_KEY);
  // A stored count of 4 makes this session 5. It is saved before anything is sent, so the count
  // does not depend on the sends.
  _sessionCount = record["sessionCount"].AsInt() + 1;
  Save();

  center.SendGamePlayEvent("reachability", 1,
                           {{"status", ReachabilityName(Platform::Device::InternetReachability())}});
  // The argument is an exclusion: the session count goes to the gameplay providers other than
  // AMPLITUDE, here and for the user property below.
  center.SendEvent("session count", AnalyticsCenter::GetGamePlayProviders(ProvidersNaming::AMPLITUDE),
                   static_cast<float>(_sessionCount));
  center.SetUserProperty("session count", _sessionCount, AnalyticsCenter::GetGamePlayProviders(ProvidersNaming::AMPLITUDE));
}

void CommonEvents::Save() {
  Platform::JsonNode record = Platform::JsonNode::Object();
  record.Add("sessionCount", _sessionCount);
  DataCache::CacheJSONObject(CACHE_KEY, record, -1, TIME_UNIT::Milliseconds, /*keepOnLogout=*/true);
}

#ifdef PARVENZA_TEST_HOOKS
void CommonEvents::ResetForTests() {
  _sessionCount = 0;
  _alreadyInit = false;
  _lastOpenedMenuTime = 0;
}
PARVENZA_TEST_RESET("CommonEvents", State, &CommonEvents::ResetForTests);
#endif

}  // namespace Selvik::Services::ExternalServices::Analytics
