// AdsEvents: the reporter of every step of the ads flow to the analytics center, and the
// persisted count of successful displays per ad type (cache record "ADS_EVENTS_DATA", kept at
// logout). Each event is named by its step and the type ("start load rewarded"), carries the
// placement as "location" when there is one, and goes to "Amplitude" and "GoogleVantrix" with
// "ad_event_status", "ad_event_action" and "ad_type" added, and to the other gameplay providers
// without them.
//
//   AdsEvents::ButtonClickedAd(AD_TYPE::REWARDED, "revive");   // "button clicked rewarded"
//   AdsEvents::SuccessLoadAd(AD_TYPE::INTERSTITIAL, 1.2345f);  // "response time": 1234
//   AdsEvents::SuccessDisplayAd(AD_TYPE::REWARDED, "revive");  // count + 1, user property "rewarded count"
//
// Without an analytics center in the service registry the events are not sent (the counts are
// still kept). Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/manager/AD_TYPE.h"
#include "ads/manager/Ads.h"
#include "platform/JsonNode.h"
#include "services/analytics/ParameterMap.h"

namespace Selvik::Services::ExternalServices::Analytics {
class AnalyticsCenter;
}

namespace Selvik::Services::ExternalServices::Ads {

class AdsEvents {
 public:
  using AD_TYPE = Monetization::Ads::AD_TYPE;
  using ParameterMap = Analytics::ParameterMap;

  static constexpr const char* CACHE_KEY = "ADS_EVENTS_DATA";

  static void ButtonClickedAd(AD_TYPE type, const std::string& location, ParameterMap parameters = {});
  static void StartDisplayAd(AD_TYPE type, const std::string& location, ParameterMap parameters = {});
  static void NoFillAd(AD_TYPE type, const std::string& location);
  // Adds one to the type's count, sets the user property "<type> count" and reports the count.
  static void SuccessDisplayAd(AD_TYPE type, const std::string& location, ParameterMap parameters = {});
  static void FailedDisplayAd(AD_TYPE type, const std::string& error, const std::string& location,
                              ParameterMap parameters = {});
  static void SkippedAd(AD_TYPE type, const std::string& location, ParameterMap parameters = {});
  static void StartLoadAd(AD_TYPE type, ParameterMap parameters = {});
  static void RetryLoadAd(AD_TYPE type, int index, ParameterMap parameters = {});
  // time: seconds since the load cycle began.
  static void FailedLoadAd(AD_TYPE type, const std::string& error, float time, ParameterMap parameters = {});
  static void SuccessLoadAd(AD_TYPE type, float time, ParameterMap parameters = {});
  static void TimeoutLoadAd(AD_TYPE type, ParameterMap parameters = {});
  // "initialize ad provider" with "state" and "provider name", to the gameplay providers.
  static void InitializeAdProvider(Ads::INIT_STATE state, const std::string& providerName,
                                   ParameterMap parameters = {});

  // Reads the stored counts once per run.
  static void Init();
  static void RetrieveAdCount(const Platform::JsonNode& object, AD_TYPE type);
  static void Save();
  // The number of successful displays of the type (after Init).
  static int AdCount(AD_TYPE type);

#ifdef PARVENZA_TEST_HOOKS
  // Tests: back to a new run (the stored record stays).
  static void ResetForTests();
#endif

 private:
  static void AdsEvent(std::string_view baseName, AD_TYPE type, Ads::STATUS status, Ads::ACTION action, float value,
                       const std::string& location, ParameterMap parameters);
  static int& CountOf(AD_TYPE type);
  // The registry's analytics center, or null.
  static Analytics::AnalyticsCenter* Center();

  static bool initialized;
  // Successful displays per type, in the order first counted (BANNER, REWARDED, INTERSTITIAL).
  static std::vector<std::pair<AD_TYPE, int>> AD_COUNTS;
};

}  // namespace Selvik::Services::ExternalServices::Ads
