/*
 * Answers without any platform request: the callback runs before AskUserConsent returns, with
 * whatever the virtual GetUserConsent gives for the actual bridge.
 */
#include "services/consent/IdfaEditorBridge.h"

#include "platform/Log.h"

namespace Selvik::IDFA {

void IdfaEditorBridge::AskUserConsent(Callback callback) {
  Platform::Log::Info("[IDFA] Asking developer... He said YES!");
  if (callback) callback(GetUserConsent());
}

std::string IdfaEditorBridge::GetIdfa() { return "EDITOR-IDFA"; }

USER_CONSENT IdfaEditorBridge::GetUserConsent() { return USER_CONSENT::NotSubmitted; }

}  // namespace Selvik::IDFA
