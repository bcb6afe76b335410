/*
 * Shows a native one-button message and reports how it ended. Create sets up the scene object and
 * its fields before calling the plug-in, and the answer returns through OnAndroidMessage to
 * OnMessagePopUpCallBack, which raises the event and destroys the object.
 */
#include "services/device/AndroidMessage.h"

#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "platform/TypeRegistry.h"
#include "services/device/AndroidNative.h"
#include "services/device/internal/ButtonIndex.h"

namespace Selvik::Services::MetaGame::Rating {

PLATFORM_REGISTER_COMPONENT(AndroidMessage, "Selvik.Services.MetaGame.Rating.AndroidMessage");

// Static, so one subscription hears the result of every message box, without learning which one it
// was.
Platform::Event<MESSAGE_STATE> AndroidMessage::onMessagePopupComplete;
PARVENZA_TEST_RESET("Selvik::Services::MetaGame::Rating::AndroidMessage", State, [] { AndroidMessage::onMessagePopupComplete.Clear(); });

AndroidMessage* AndroidMessage::Create(const std::string& title, const std::string& message) {
  return Create(title, message, "Ok");
}

AndroidMessage* AndroidMessage::Create(const std::string& title, const std::string& message, const std::string& ok) {
  auto* popup = Platform::SceneObject::Create(kObjectName)->AddComponent<AndroidMessage>();
  popup->title = title;
  popup->message = message;
  popup->ok = ok;
  AndroidNative::showMessage(title, message, ok);
  return popup;
}

void AndroidMessage::OnMessagePopUpCallBack(const std::string& buttonIndex) {
  MESSAGE_STATE state = MESSAGE_STATE::OK;
  // Only whether the text parses matters, not the number, as there is just one button: "0" and "5"
  // both give OK, while "abc" gives CLOSED.
  if (!internal::ParseButtonIndex(buttonIndex)) {
    Platform::Log::Warning("[AndroidMessage] Unknown answer \"" + buttonIndex + "\": the message counts as closed.");
    state = MESSAGE_STATE::CLOSED;
  }
  onMessagePopupComplete.Invoke(state);
  Platform::Destroy(Owner());
}

bool AndroidMessage::OnAndroidMessage(std::string_view methodName, const std::string& message) {
  // A message for another method name is reported as not handled and leaves the popup waiting.
  if (methodName != kCallBackName) return false;
  OnMessagePopUpCallBack(message);
  return true;
}

}  // namespace Selvik::Services::MetaGame::Rating
