// AnalyticsSeam: where A/B testing, the advertising-id consent and the rating popup hand their
// analytics until the analytics center is on this branch. Each call stands for the center call
// named beside it; calls are kept in order (tests read them) and logged at info level under the
// Analytics source. Parameter values are texts: the only ones these services send.
//
//   AnalyticsSeam::SendGamePlayEvent("idfa consent response", 1, {{"consent", "Authorized"}});
//   AnalyticsSeam::SetUserProperty("idfa consent", "Authorized");
//   AnalyticsSeam::ShowRatingPopUp("chesthouse");
//
// To be replaced, call by call, by AnalyticsCenter::SendGamePlayEvent, AnalyticsCenter::
// SetUserProperty (gameplay providers) and PopupEvents::ShowRatingPopUp when the center lands.
// Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Selvik::Services::Seams {

struct SeamCall {
  enum class Kind { GamePlayEvent, UserProperty, RatingPopUp };
  Kind kind;
  std::string key;  // event name, property name, or popup location
  float value = 1;
  std::vector<std::pair<std::string, std::string>> parameters;  // a property's value is its only entry
};

class AnalyticsSeam {
 public:
  AnalyticsSeam() = delete;

  // AnalyticsCenter::SendGamePlayEvent (key, value, parameters).
  static void SendGamePlayEvent(const std::string& key, float value = 1,
                                std::vector<std::pair<std::string, std::string>> parameters = {});
  // AnalyticsCenter::SetUserProperty (key, text value) on the gameplay providers.
  static void SetUserProperty(const std::string& key, const std::string& value);
  // PopupEvents::ShowRatingPopUp (location).
  static void ShowRatingPopUp(const std::string& location);

  static const std::vector<SeamCall>& Calls();
  static void ResetForTests();
};

}  // namespace Selvik::Services::Seams
