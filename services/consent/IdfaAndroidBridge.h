// IdfaAndroidBridge: the advertising-id bridge over the platform's advertising-identifier request
// (Platform::AdvertisingIdentifier). Asking the player's consent is that request: its answer gives
// the identifier, kept in memory and stored under "CONSENT_CACHE_KEY" (the key says consent; it
// holds the identifier), and the consent: Authorized when tracking is enabled, Denied when it is
// not, NotDetermined when the request failed.
//
//   bridge->AskUserConsent([](USER_CONSENT answer) { ... });   // answered on the main thread
//   std::string idfa = bridge->GetIdfa();   // "" until the first answer of any run
//   IdfaAndroidBridge::ResetForTests();      // tests: a restart forgets the identifier in memory
//
// The identifier is read from the cache when first asked for in a run and not refreshed
// afterwards. It is personal data: nothing logs it. Main thread only.
#pragma once

#include <string>

#include "services/consent/IdfaEditorBridge.h"

namespace Selvik::IDFA {

class IdfaAndroidBridge : public IdfaEditorBridge {
 public:
  static constexpr const char* CONSENT_CACHE_KEY = "CONSENT_CACHE_KEY";

  IdfaAndroidBridge() = default;
  IdfaAndroidBridge(const IdfaAndroidBridge&) = default;

  // RetrieveAdvertisingId.
  void AskUserConsent(Callback callback) override;
  // The identifier in memory, read from the cache first when it is empty.
  std::string GetIdfa() override;

  // Starts the platform request; its answer stores the identifier and calls the callback with
  // the consent it stands for.
  static void RetrieveAdvertisingId(Callback callback);

#ifdef PARVENZA_TEST_HOOKS
  static void ResetForTests();
#endif

 private:
  // The identifier in memory.
  static inline std::string _idfa;
};

}  // namespace Selvik::IDFA
