/*
 * Shows the native rating dialog and turns the pressed button into a result. The shorter Create
 * overloads fill in default texts and end in the longest one, which builds the scene object and
 * then calls the plug-in. The answer arrives at OnAndroidMessage, goes on to OnRatePopUpCallBack
 * and leaves as the static event, after which the object is destroyed.
 */
#include "services/device/AndroidRateUsPopUp.h"

#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "platform/TypeRegistry.h"
#include "services/device/AndroidNative.h"
#include "services/device/internal/ButtonIndex.h"

namespace Selvik::Services::MetaGame::Rating {

PLATFORM_REGISTER_COMPONENT(AndroidRateUsPopUp, "Selvik.Services.MetaGame.Rating.AndroidRateUsPopUp");

// Listeners belong to the class, not to one popup, so they must be removed explicitly when no
// longer wanted.
Platform::Event<MESSAGE_STATE> AndroidRateUsPopUp::onRateUSPopupComplete;
PARVENZA_TEST_RESET("Selvik::Services::MetaGame::Rating::AndroidRateUsPopUp", State, [] { AndroidRateUsPopUp::onRateUSPopupComplete.Clear(); });

AndroidRateUsPopUp* AndroidRateUsPopUp::Create() { return Create("Like the Game?", "Rate US"); }

AndroidRateUsPopUp* AndroidRateUsPopUp::Create(const std::string& title, const std::string& message) {
  return Create(title, message, "Rate Now", "Ask me later", "No, thanks");
}

AndroidRateUsPopUp* AndroidRateUsPopUp::Create(const std::string& title, const std::string& message,
                                               const std::string& rate, const std::string& remind,
                                               const std::string& declined) {
  auto* popup = Platform::SceneObject::Create(kObjectName)->AddComponent<AndroidRateUsPopUp>();
  popup->title = title;
  popup->message = message;
  popup->rate = rate;
  popup->remind = remind;
  popup->declined = declined;
  // Called last, so the component already holds its texts when the plug-in is asked to show the
  // dialog.
  AndroidNative::showRateUsPopUP(title, message, rate, remind, declined);
  return popup;
}

void AndroidRateUsPopUp::OnRatePopUpCallBack(const std::string& buttonIndex) {
  MESSAGE_STATE state = MESSAGE_STATE::CLOSED;
  // The index follows the order of the buttons passed to the plug-in: rate, remind, declined.
  // Unparsable text becomes -1 and falls to the default.
  switch (internal::ParseButtonIndex(buttonIndex).value_or(-1)) {
    case 0:
      // appLink is not a parameter of Create; the caller has to set it on the returned popup
      // before the player answers.
      AndroidNative::RedirectToAppStoreRatingPage(appLink);
      state = MESSAGE_STATE::RATED;
      break;
    case 1: state = MESSAGE_STATE::REMIND; break;
    case 2: state = MESSAGE_STATE::DECLINED; break;
    default:
      // Neither rated nor declined: the prompt stays available.
      Platform::Log::Warning("[AndroidRateUsPopUp] Unknown answer \"" + buttonIndex + "\": the popup counts as closed.");
      break;
  }
  // Listeners run before the popup is given up for destruction.
  onRateUSPopupComplete.Invoke(state);
  Platform::Destroy(Owner());
}

bool AndroidRateUsPopUp::OnAndroidMessage(std::string_view methodName, const std::string& message) {
  if (methodName != kCallBackName) return false;
  OnRatePopUpCallBack(message);
  return true;
}

}  // namespace Selvik::Services::MetaGame::Rating
