// Ads: the vocabulary of the ads analytics: the provider start states, and the status and the
// action every ads event carries (written in lower case, "_" as a blank: "button clicked").
//
//   AdsEvents::InitializeAdProvider(Ads::INIT_STATE::DONE, provider->Name());
//   std::string_view status = Ads::StatusText(Ads::STATUS::MISSED);     // "missed"
//   std::string_view action = Ads::ActionText(Ads::ACTION::NO_FILL);    // "no fill"
#pragma once

#include <cstdint>
#include <string_view>

namespace Selvik::Services::ExternalServices::Ads {

struct Ads {
  // RETRY is never reported.
  enum class INIT_STATE : std::int32_t { START = 0, FAILED = 1, DONE = 2, RETRY = 3 };
  enum class STATUS : std::int32_t { START = 0, FAILED = 1, SUCCESS = 2, RETRY = 3, MISSED = 4 };
  enum class ACTION : std::int32_t { BUTTON_CLICKED = 0, DISPLAY = 1, LOAD = 2, NO_FILL = 3, SKIPPED = 4 };

  // "START", "FAILED", "DONE", "RETRY".
  static std::string_view InitStateName(INIT_STATE state);
  // "start", "failed", "success", "retry", "missed".
  static std::string_view StatusText(STATUS status);
  // "button clicked", "display", "load", "no fill", "skipped".
  static std::string_view ActionText(ACTION action);
};

}  // namespace Selvik::Services::ExternalServices::Ads
