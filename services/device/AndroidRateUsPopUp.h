// AndroidRateUsPopUp: the native "rate us" dialog: a scene object named "AndroidRateUsPopUp" that
// shows the plug-in's rating dialog and takes its answer, the pressed button's index as text.
//
//   AndroidRateUsPopUp* popup = AndroidRateUsPopUp::Create("Like the Game?", "Rate US");
//   popup->appLink = "https://play.google.com/store/apps/details?id=com.example";
//   AndroidRateUsPopUp::onRateUSPopupComplete.Add([](MESSAGE_STATE state) { ... });
//
// Answers: 0 opens the rating page with appLink and completes RATED; 1 REMIND; 2 DECLINED; any
// other index, or a text that is not a 16-bit number, completes CLOSED (with a warning) and opens
// nothing. Each answer raises onRateUSPopupComplete once and destroys the popup's object (at the
// end of the frame). A popup whose plug-in call failed is never answered and stays. Main thread.
#pragma once

#include <string>

#include "platform/Android.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "services/device/MESSAGE_STATE.h"

namespace Selvik::Services::MetaGame::Rating {

class AndroidRateUsPopUp : public Platform::Component, public Platform::AndroidMessageReceiver {
 public:
  static constexpr const char* kObjectName = "AndroidRateUsPopUp";
  static constexpr const char* kCallBackName = "OnRatePopUpCallBack";

  // "Like the Game?", "Rate US", then the buttons below.
  static AndroidRateUsPopUp* Create();
  // Buttons "Rate Now", "Ask me later", "No, thanks".
  static AndroidRateUsPopUp* Create(const std::string& title, const std::string& message);
  // Creates the object and the component, sets the fields and asks the plug-in to show the dialog.
  static AndroidRateUsPopUp* Create(const std::string& title, const std::string& message, const std::string& rate,
                                    const std::string& remind, const std::string& declined);

  // The plug-in's answer.
  void OnRatePopUpCallBack(const std::string& buttonIndex);
  bool OnAndroidMessage(std::string_view methodName, const std::string& message) override;

  static Platform::Event<MESSAGE_STATE> onRateUSPopupComplete;

  std::string title;
  std::string message;
  std::string rate;
  std::string remind;
  std::string declined;
  std::string appLink;
};

}  // namespace Selvik::Services::MetaGame::Rating
