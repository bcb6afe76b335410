/*
 * Shows a native dialog and turns its answer into an event. Create builds the scene object, fills
 * the component and then asks the plug-in to show the dialog; the answer comes back through
 * OnAndroidMessage, which hands it to OnDialogPopUpCallBack.
 */
#include "services/device/AndroidDialog.h"

#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "platform/TypeRegistry.h"
#include "services/device/AndroidNative.h"
#include "services/device/internal/ButtonIndex.h"

namespace Selvik::Services::MetaGame::Rating {

PLATFORM_REGISTER_COMPONENT(AndroidDialog, "Selvik.Services.MetaGame.Rating.AndroidDialog");

// Shared by all dialogs: listeners get the state but not which dialog it came from, and they stay
// after a dialog is destroyed.
Platform::Event<MESSAGE_STATE> AndroidDialog::onDialogPopupComplete;
PARVENZA_TEST_RESET("Selvik::Services::MetaGame::Rating::AndroidDialog", State, [] { AndroidDialog::onDialogPopupComplete.Clear(); });

AndroidDialog* AndroidDialog::Create(const std::string& title, const std::string& message) {
  return Create(title, message, "Yes", "No");
}

AndroidDialog* AndroidDialog::Create(const std::string& title, const std::string& message, const std::string& yes,
                                     const std::string& no) {
  auto* dialog = Platform::SceneObject::Create(kObjectName)->AddComponent<AndroidDialog>();
  dialog->title = title;
  dialog->message = message;
  dialog->yes = yes;
  dialog->no = no;
  AndroidNative::showDialog(title, message, yes, no);
  return dialog;
}

void AndroidDialog::OnDialogPopUpCallBack(const std::string& buttonIndex) {
  MESSAGE_STATE state = MESSAGE_STATE::CLOSED;
  // Text that does not parse becomes -1 and so takes the default branch.
  switch (internal::ParseButtonIndex(buttonIndex).value_or(-1)) {
    case 0:
      // urlString is read only now, so the caller must set it after Create and before the answer
      // arrives.
      AndroidNative::RedirectToWebPage(urlString);
      state = MESSAGE_STATE::YES;
      break;
    case 1: state = MESSAGE_STATE::NO; break;
    default:
      Platform::Log::Warning("[AndroidDialog] Unknown answer \"" + buttonIndex + "\": the dialog counts as closed.");
      break;
  }
  // Raised before Destroy, so listeners run while the dialog still exists.
  onDialogPopupComplete.Invoke(state);
  Platform::Destroy(Owner());
}

bool AndroidDialog::OnAndroidMessage(std::string_view methodName, const std::string& message) {
  if (methodName != kCallBackName) return false;
  OnDialogPopUpCallBack(message);
  return true;
}

}  // namespace Selvik::Services::MetaGame::Rating
