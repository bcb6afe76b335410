/*
 * Maps the states, statuses and actions of ads events to fixed texts through switches without a
 * default case, so a value outside an enumeration falls through to the return after its switch.
 */
#include "ads/manager/Ads.h"

namespace Selvik::Services::ExternalServices::Ads {

std::string_view Ads::InitStateName(INIT_STATE state) {
  switch (state) {
    case INIT_STATE::START: return "START";
    case INIT_STATE::FAILED: return "FAILED";
    case INIT_STATE::DONE: return "DONE";
    case INIT_STATE::RETRY: return "RETRY";
  }
  // An unlisted value, such as 4, reads the same as a real START.
  return "START";
}

std::string_view Ads::StatusText(STATUS status) {
  switch (status) {
    case STATUS::START: return "start";
    case STATUS::FAILED: return "failed";
    case STATUS::SUCCESS: return "success";
    case STATUS::RETRY: return "retry";
    case STATUS::MISSED: return "missed";
  }
  return "start";
}

std::string_view Ads::ActionText(ACTION action) {
  switch (action) {
    case ACTION::BUTTON_CLICKED: return "button clicked";
    case ACTION::DISPLAY: return "display";
    case ACTION::LOAD: return "load";
    case ACTION::NO_FILL: return "no fill";
    case ACTION::SKIPPED: return "skipped";
  }
  // An unlisted action is given the text of a display.
  return "display";
}

}  // namespace Selvik::Services::ExternalServices::Ads
