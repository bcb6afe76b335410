// PopupEvents: the analytics event of a popup shown.
//
//   PopupEvents::ShowPopup("no ads", "shop");    // "show popup" {"name", "location"}
//   PopupEvents::ShowRatingPopUp("end game");    // the same with the name "rating"
//   // both go to the gameplay providers, value 1
#pragma once

#include <string_view>

namespace Selvik::Services::ExternalServices::Analytics {

class PopupEvents {
 public:
  PopupEvents() = delete;

  static void ShowPopup(std::string_view name, std::string_view location);
  static void ShowRatingPopUp(std::string_view location);
};

}  // namespace Selvik::Services::ExternalServices::Analytics
