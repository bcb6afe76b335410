// IdfaInternalManager: the advertising-id bridge the manager uses, the scene singleton of the
// bridge hierarchy (here the Android bridge, whose platform request answers on every build).
//
//   IdfaInternalManager* bridge = IdfaInternalManager::Instance();   // found or created
//   bridge->AskUserConsentIfNeeded([](USER_CONSENT answer) { ... });
//   // the holder object is "~Selvik.IDFA.IdfaInternalManager", kept across scene loads
#pragma once

#include "services/consent/IdfaAndroidBridge.h"

namespace Selvik::IDFA {

class IdfaInternalManager final : public IdfaAndroidBridge {
 public:
  static constexpr const char* kFullName = "Selvik.IDFA.IdfaInternalManager";

  IdfaInternalManager() = default;
  IdfaInternalManager(const IdfaInternalManager&) = default;

  void AskUserConsentIfNeeded(Callback callback) { AskUserConsent(std::move(callback)); }
};

}  // namespace Selvik::IDFA
