/*
 * Adds three logging handlers when the component is enabled and takes them off when it is
 * disabled. The tokens that OnEnable stores are what OnDisable uses to find its handlers again.
 * The handlers capture nothing, so they never touch the component itself.
 */
#include "services/device/PopupView.h"

#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "services/device/AndroidDialog.h"
#include "services/device/AndroidMessage.h"
#include "services/device/AndroidRateUsPopUp.h"

namespace Selvik::Services::MetaGame::Rating {

PLATFORM_REGISTER_COMPONENT(PopupView, "Selvik.Services.MetaGame.Rating.PopupView").Member("gameLink", &PopupView::gameLink);

void PopupView::OnEnable() {
  // An answer other than these three, such as CLOSED, logs nothing.
  _rateToken = AndroidRateUsPopUp::onRateUSPopupComplete.Add([](MESSAGE_STATE state) {
    if (state == MESSAGE_STATE::RATED) Platform::Log::Info("Rate Button pressed");
    if (state == MESSAGE_STATE::REMIND) Platform::Log::Info("Remind Button pressed");
    if (state == MESSAGE_STATE::DECLINED) Platform::Log::Info("Declined Button pressed");
  });
  _dialogToken = AndroidDialog::onDialogPopupComplete.Add([](MESSAGE_STATE state) {
    if (state == MESSAGE_STATE::YES) Platform::Log::Info("Yes button pressed");
    if (state == MESSAGE_STATE::NO) Platform::Log::Info("No button pressed");
  });
  _messageToken = AndroidMessage::onMessagePopupComplete.Add([](MESSAGE_STATE) { Platform::Log::Info("Ok button Clicked"); });
}

// Must remove each token from the same event that issued it.
void PopupView::OnDisable() {
  AndroidRateUsPopUp::onRateUSPopupComplete.Remove(_rateToken);
  AndroidDialog::onDialogPopupComplete.Remove(_dialogToken);
  AndroidMessage::onMessagePopupComplete.Remove(_messageToken);
}

}  // namespace Selvik::Services::MetaGame::Rating
