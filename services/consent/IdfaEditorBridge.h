// IdfaEditorBridge: the base of the advertising-id bridges, with the answers of a machine that
// has no advertising identifier: a fixed identifier and a consent that was never submitted. The
// Android bridge derives from it, and the leaf the manager uses (IdfaInternalManager) from that.
//
//   IdfaEditorBridge* bridge = IdfaInternalManager::Instance();   // the scene singleton
//   bridge->AskUserConsent([](USER_CONSENT answer) { ... });
//   std::string idfa = bridge->GetIdfa();
//
// A scene component (the singleton of IdfaInternalManager); main thread only.
#pragma once

#include <functional>
#include <string>

#include "core/runtime/SceneSingleton.h"
#include "services/consent/USER_CONSENT.h"

namespace Selvik::IDFA {

class IdfaInternalManager;

class IdfaEditorBridge : public Tools::Class::SceneSingleton<IdfaInternalManager> {
 public:
  using Callback = std::function<void(USER_CONSENT)>;

  IdfaEditorBridge() = default;
  IdfaEditorBridge(const IdfaEditorBridge&) = default;

  // Prepares the platform side; nothing here.
  virtual void InitNative() {}
  // Asks the player; here logs "[IDFA] Asking developer... He said YES!" and answers at once
  // with GetUserConsent. A null callback is not called.
  virtual void AskUserConsent(Callback callback);
  // "EDITOR-IDFA".
  virtual std::string GetIdfa();
  // NotSubmitted.
  virtual USER_CONSENT GetUserConsent();
};

}  // namespace Selvik::IDFA
