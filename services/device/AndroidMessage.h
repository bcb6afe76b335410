// AndroidMessage: the native message box: a scene object named "AndroidMessagePopup" that shows
// the plug-in's message with one button and takes its answer.
//
//   AndroidMessage::Create("Saved", "Your game is saved");            // button "Ok"
//   AndroidMessage::onMessagePopupComplete.Add([](MESSAGE_STATE state) { ... });   // OK
//   // the object is destroyed once the plug-in answers
//
// Answers: any 16-bit number completes OK; a text that is not one completes CLOSED (with a
// warning). Each answer raises onMessagePopupComplete once and destroys the object.
#pragma once

#include <string>

#include "platform/Android.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "services/device/MESSAGE_STATE.h"

namespace Selvik::Services::MetaGame::Rating {

class AndroidMessage : public Platform::Component, public Platform::AndroidMessageReceiver {
 public:
  static constexpr const char* kObjectName = "AndroidMessagePopup";
  static constexpr const char* kCallBackName = "OnMessagePopUpCallBack";

  // Button "Ok".
  static AndroidMessage* Create(const std::string& title, const std::string& message);
  static AndroidMessage* Create(const std::string& title, const std::string& message, const std::string& ok);

  void OnMessagePopUpCallBack(const std::string& buttonIndex);
  bool OnAndroidMessage(std::string_view methodName, const std::string& message) override;

  static Platform::Event<MESSAGE_STATE> onMessagePopupComplete;

  std::string title;
  std::string message;
  std::string ok;
};

}  // namespace Selvik::Services::MetaGame::Rating
