// RatingPopUp: asks the player to rate the game, through the native pop-up plug-in, until the
// player rated or declined; from then on every request is refused. The game shows it after the
// chest room closes (location "chesthouse").
//
//   RatingPopUp::ShowRatePopUp("Like the Game?", "Rate US", "chesthouse")
//       .Then([](MESSAGE_STATE state) { ... })
//       .Catch([](std::exception_ptr refused) { /* "Already rated app." */ });
//
// Every request reports the gameplay event "show popup" {"name": "rating", "location"} first,
// refused ones too. RATED and DECLINED set the user-data value "alreadyRatedApp" (DataSave) for
// good; REMIND and CLOSED leave the prompt available. The rating dialog's link is the store's app
// page, kStoreWebAddress + "/store/apps/details?id=" + the application identifier. Main thread.
#pragma once

#include <string>

#include "platform/Promise.h"
#include "services/device/MESSAGE_STATE.h"

namespace Selvik::Services::MetaGame::Rating {

class RatingPopUp {
 public:
  RatingPopUp() = delete;

  static constexpr const char* kAlreadyRatedKey = "alreadyRatedApp";
  static constexpr const char* kStoreWebAddress = "https://play.google.com";

  static Platform::Promise<MESSAGE_STATE> ShowRatePopUp(const std::string& title, const std::string& message,
                                                        const std::string& location);

  // The store's page of this application.
  static std::string AppPageUrl();
};

}  // namespace Selvik::Services::MetaGame::Rating
