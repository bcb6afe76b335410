/*
 * Passes popup and page requests to the native plug-in. The public wrappers only choose an
 * operation name and line up its text arguments; CallStatic does the work, preparing the call on
 * the caller's thread and running it on the activity's UI thread. Nothing is returned, so callers
 * do not learn of a failure.
 */
#include "services/device/AndroidNative.h"

#include <exception>
#include <memory>

#include "platform/Android.h"
#include "platform/Log.h"
#include "platform/NativePopups.h"

namespace Selvik::Services::MetaGame::Rating {
namespace {

void LogFailure(const std::string& methodName, const std::exception& failure) {
  Platform::Log::Warning("[AndroidNative] " + methodName + " failed: " + failure.what());
}

}  // namespace

void AndroidNative::showRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                    const std::string& remind, const std::string& declined) {
  // Arguments are matched by position, so their order must stay the one the plug-in's operation
  // expects.
  CallStatic("ShowRatePopup", {title, message, rate, remind, declined});
}

void AndroidNative::RedirectToAppStoreRatingPage(const std::string& appLink) {
  CallStatic("OpenAppRatingPage", {appLink});
}

void AndroidNative::showDialog(const std::string& title, const std::string& message, const std::string& yes,
                               const std::string& no) {
  CallStatic("ShowDialogPopup", {title, message, yes, no});
}

void AndroidNative::showMessage(const std::string& title, const std::string& message, const std::string& ok) {
  CallStatic("ShowMessagePopup", {title, message, ok});
}

void AndroidNative::RedirectToWebPage(const std::string& urlString) { CallStatic("OpenWebPage", {urlString}); }

void AndroidNative::CallStatic(const std::string& methodName, std::vector<std::string> args) {
  try {
    std::shared_ptr<Platform::AndroidJavaClass> popupManager = Platform::Android::FindClass(Platform::NativePopups::kClassName);
    // If this or another preparation step throws, the outer handler logs it and nothing is posted
    // to the UI thread.
    popupManager->New();
    Platform::AndroidJavaObjectPtr activity = Platform::Android::CurrentActivity();
    std::vector<Platform::AndroidValue> values(args.begin(), args.end());
    // The runnable can run after CallStatic has returned, so it captures copies of the name and
    // values and shares ownership of the class.
    activity->Call("runOnUiThread", {Platform::AndroidJavaRunnable([popupManager, methodName, values] {
                     // The outer try no longer covers a runnable that runs later, so it needs its
                     // own handler.
                     try {
                       popupManager->CallStatic(methodName, values);
                     } catch (const std::exception& failure) {
                       LogFailure(methodName, failure);
                     }
                   })});
  } catch (const std::exception& failure) {
    LogFailure(methodName, failure);
  }
}

}  // namespace Selvik::Services::MetaGame::Rating
