#include "services/device/NativeRateUS.h"

#include <stdexcept>

#include "platform/Event.h"
#include "platform/Log.h"
#include "services/device/AndroidRateUsPopUp.h"

namespace Selvik::Services::MetaGame::Rating {

NativeRateUS::NativeRateUS(std::string title, std::string message)
    : title(std::move(title)), message(std::move(message)) {}

void NativeRateUS::SetAppLink(std::string _appLink) { appLink = std::move(_appLink); }

Platform::Promise<MESSAGE_STATE> NativeRateUS::InitRateUS() {
  std::shared_ptr<NativeRateUS> self = weak_from_this().lock();
  if (!self) {
    Platform::Log::Error("[NativeRateUS] A request must be held by a shared pointer to listen to its answer.");
    return Platform::Promise<MESSAGE_STATE>::Rejected(std::logic_error("NativeRateUS is not held by a shared pointer"));
  }
  AndroidRateUsPopUp* popup = AndroidRateUsPopUp::Create(title, message, yes, later, no);
  popup->appLink = appLink;
  // The plug-in answers at the earliest at the end of this frame, after the link and the
  // listener are in place.
  const Platform::HandlerKey key{this, "CallBack"};
  AndroidRateUsPopUp::onRateUSPopupComplete.Remove(key);
  AndroidRateUsPopUp::onRateUSPopupComplete.Add(key, [self](MESSAGE_STATE state) { self->CallBack(state); });
  promise = Platform::Promise<MESSAGE_STATE>();
  return promise;
}

void NativeRateUS::CallBack(MESSAGE_STATE state) {
  if (!promise.IsPending()) return;
  // Stop listening first: the handler holds this request, which must not outlive its answer in
  // the static event. The running invocation keeps the handler (and so this) alive.
  AndroidRateUsPopUp::onRateUSPopupComplete.Remove(Platform::HandlerKey{this, "CallBack"});
  promise.Resolve(state);
}

}  // namespace Selvik::Services::MetaGame::Rating
