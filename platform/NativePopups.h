// NativePopups: the native pop-up plug-in, an Android popup-manager class whose static
// operations show native dialogs and open store and web pages. It answers a dialog with the
// pressed button's index, as text, by a bridge message to the dialog's scene object.
//
//   Platform::NativePopups::Script(Platform::ScriptedReply::Later);
//   Platform::Android::FindClass(Platform::NativePopups::kClassName)->CallStatic("ShowMessagePopup", {...});
//   Platform::NativePopups::Answer("0");   // "OnMessagePopUpCallBack" "0" to "AndroidMessagePopup"
//
// Operations (all arguments texts; another signature fails with NoSuchMethodError):
//   "ShowRatePopup"     (title, message, rate, remind, declined)  answers kRateObject / kRateMethod
//   "ShowDialogPopup"   (title, message, yes, no)                 answers kDialogObject / kDialogMethod
//   "ShowMessagePopup"  (title, message, ok)                      answers kMessageObject / kMessageMethod
//   "OpenAppRatingPage" (appLink), "OpenWebPage" (url)            open the page (Device::OpenURL)
//
// This is the stand-in: it records every call, and each dialog answers as scripted: at once
// (the answer is queued for the main thread when the dialog is shown), later (when the test
// calls Answer), or never. Without a script it answers as the settings "Android/AndroidSettings"
// say: "popupReply" (default "AtOnce") with "popupButton" (default "1": "Ask me later" on the
// rating dialog, "No" on the yes/no dialog; so a desktop run is never taken to a store page).
#pragma once

#include <string>
#include <vector>

#include "platform/ScriptedReply.h"

namespace Platform {

struct NativePopupCall {
  std::string method;
  std::vector<std::string> args;
  bool onUiThread = false;  // whether it ran on the activity's UI thread
};

class NativePopups {
 public:
  NativePopups() = delete;

  static constexpr const char* kClassName = "com.selvik.nativepopups.PopupManager";
  static constexpr const char* kRateObject = "AndroidRateUsPopUp";
  static constexpr const char* kRateMethod = "OnRatePopUpCallBack";
  static constexpr const char* kDialogObject = "AndroidDialogPopup";
  static constexpr const char* kDialogMethod = "OnDialogPopUpCallBack";
  static constexpr const char* kMessageObject = "AndroidMessagePopup";
  static constexpr const char* kMessageMethod = "OnMessagePopUpCallBack";

  // How the dialogs shown from now on answer, and with which button index (any text: the
  // receiver parses it).
  static void Script(ScriptedReply reply, std::string button = "1");
  // Answers the oldest dialog kept waiting with the button; false when none waits.
  static bool Answer(std::string button);
  // Dialogs kept waiting for Answer.
  static int Waiting();
  // The next call of an operation fails with java.lang.RuntimeException and this text, once.
  static void FailNextCall(std::string error);

  // Every operation called, in order (failed ones included).
  static std::vector<NativePopupCall> Calls();

#ifdef PARVENZA_TEST_HOOKS
  // Nothing recorded or waiting, answers as the settings say. Called by Android::ResetForTests.
  static void ResetForTests();
#endif
};

}  // namespace Platform
