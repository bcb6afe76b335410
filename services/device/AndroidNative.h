// AndroidNative: the calls into the native pop-up plug-in (Platform::NativePopups): each makes an
// object of the plug-in's popup-manager class, takes the current activity, and on the activity's
// UI thread calls the class's static operation with text arguments.
//
//   AndroidNative::showRateUsPopUP("Like the Game?", "Rate US", "Rate Now", "Ask me later", "No, thanks");
//   AndroidNative::RedirectToAppStoreRatingPage(appLink);
//   AndroidNative::showMessage("Saved", "Your game is saved", "Ok");
//
// A failure, on either thread, is logged as a warning with the failure's text, and nothing else
// happens (a popup waiting for that call is never answered). Main thread.
#pragma once

#include <string>
#include <vector>

namespace Selvik::Services::MetaGame::Rating {

class AndroidNative {
 public:
  AndroidNative() = delete;

  static void showRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                              const std::string& remind, const std::string& declined);
  static void RedirectToAppStoreRatingPage(const std::string& appLink);
  static void showDialog(const std::string& title, const std::string& message, const std::string& yes,
                         const std::string& no);
  static void showMessage(const std::string& title, const std::string& message, const std::string& ok);
  static void RedirectToWebPage(const std::string& urlString);

  static void CallStatic(const std::string& methodName, std::vector<std::string> args);
};

}  // namespace Selvik::Services::MetaGame::Rating
