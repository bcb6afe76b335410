// AndroidDialog: the native yes/no dialog: a scene object named "AndroidDialogPopup" that shows
// the plug-in's dialog and takes its answer, the pressed button's index as text.
//
//   AndroidDialog* dialog = AndroidDialog::Create("New version", "Update now?");
//   dialog->urlString = "https://example.com/update";   // opened on "Yes"
//   AndroidDialog::onDialogPopupComplete.Add([](MESSAGE_STATE state) { ... });
//
// Answers: 0 ("Yes") opens urlString as a web page and completes YES; 1 ("No") completes NO; any
// other index, or a text that is not a 16-bit number, completes CLOSED (with a warning) and opens
// nothing. Each answer raises onDialogPopupComplete once and destroys the dialog's object.
#pragma once

#include <string>

#include "platform/Android.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "services/device/MESSAGE_STATE.h"

namespace Selvik::Services::MetaGame::Rating {

class AndroidDialog : public Platform::Component, public Platform::AndroidMessageReceiver {
 public:
  static constexpr const char* kObjectName = "AndroidDialogPopup";
  static constexpr const char* kCallBackName = "OnDialogPopUpCallBack";

  // Buttons "Yes", "No".
  static AndroidDialog* Create(const std::string& title, const std::string& message);
  static AndroidDialog* Create(const std::string& title, const std::string& message, const std::string& yes,
                               const std::string& no);

  void OnDialogPopUpCallBack(const std::string& buttonIndex);
  bool OnAndroidMessage(std::string_view methodName, const std::string& message) override;

  static Platform::Event<MESSAGE_STATE> onDialogPopupComplete;

  std::string title;
  std::string message;
  std::string yes;
  std::string no;
  std::string urlString;
};

}  // namespace Selvik::Services::MetaGame::Rating
