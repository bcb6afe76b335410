// IdfaManager: the registry service that, on the first run, asks the platform for the device's
// advertising identifier with its tracking permission, records that the question was answered
// ("IDFA_CONSENT_ANSWERED"), and reports the answer to analytics. Later runs complete at once.
//
//   // listed in the registry's settings as "Selvik.IDFA.IdfaManager"
//   auto* idfa = ServicesManager::Instance()->GetService<IdfaManager>();
//   std::string id = idfa->GetIdfa();   // "" before the first answer
//
// Init, asynchronous (IServiceAsync):
//   answered before (the record exists)      SUCCESS at once, nothing sent
//   an identifier stored but no answer       "idfa consent skipped" {"consent": "NotSubmitted"}, SUCCESS at once
//   never asked                              "idfa consent shown", then the platform request; IN_PROGRESS
//                                            until its answer: the answer's number is stored, "idfa consent
//                                            response" {"consent": name} sent, the user property "idfa consent"
//                                            set on the gameplay providers, and OnInitialized(SUCCESS) raised
// A request that never answers leaves the service IN_PROGRESS (the registry's time-out moves on)
// and stores nothing, so the next run asks again. Events go through the analytics center of the
// live registry. The identifier is never logged. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/IServiceAsync.h"
#include "platform/Handle.h"
#include "platform/Reflectable.h"
#include "services/consent/IdfaEditorBridge.h"
#include "services/consent/USER_CONSENT.h"

namespace Selvik::IDFA {

class IdfaManager : public Platform::Reflectable, public Services::IServiceAsync {
 public:
  static constexpr const char* kFullName = "Selvik.IDFA.IdfaManager";
  static constexpr const char* CONSENT_KEY = "IDFA_CONSENT_ANSWERED";

  // Takes the bridge singleton (IdfaInternalManager).
  IdfaManager();
  // Uses another bridge (a scene component that must outlive the manager's use of it).
  explicit IdfaManager(IdfaEditorBridge* bridge);
  ~IdfaManager() override = default;
  IdfaManager(const IdfaManager&) = delete;
  IdfaManager& operator=(const IdfaManager&) = delete;

  Services::ServiceStatus Init() override;
  void Reset() override {}

  // The bridge's identifier ("" before the first answer, or without a bridge).
  std::string GetIdfa();
  // The bridge's consent: NotSubmitted on every bridge, whatever was answered.
  USER_CONSENT GetUserConsent();
  // Asks again when the bridge's consent is NotDetermined or `force` is set ("idfa consent show"
  // is sent, the answer goes to the callback); otherwise calls the callback at once with the
  // current consent.
  void AskUserConsentIfNeeded(IdfaEditorBridge::Callback callback, bool force = false);

 private:
  void OnConsentAnswered(USER_CONSENT consent);
  // The callback, run only while this manager lives.
  IdfaEditorBridge::Callback WhileAlive(std::function<void(IdfaManager&, USER_CONSENT)> handler);
  void SendGamePlayEvent(const std::string& key, std::vector<std::pair<std::string, std::string>> parameters = {});
  void SetUserProperty(const std::string& key, const std::string& value);

  Platform::Handle<IdfaEditorBridge> _instanceIdfaManager;
  std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

}  // namespace Selvik::IDFA
