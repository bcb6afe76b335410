// GDPRBridge: the consent-region query in use, one per run.
//
//   if (!GDPRBridge::Instance().IsUserInEurope()) return;   // outside the region: nothing to ask
//   GDPRBridge::ResetForTests();                            // tests: a new run asks again
//   std::string country = GDPRBridge::Instance().GetIsoCode();
#pragma once

#include "services/consent/AndroidGDPRBridge.h"

namespace Selvik::Services::ExternalServices::GDPR {

class GDPRBridge : public AndroidGDPRBridge {
 public:
  // The single bridge, created on first use and kept for the run. Main thread only.
  static GDPRBridge& Instance();
#ifdef PARVENZA_TEST_HOOKS
  // Tests: the next Instance() is a new bridge that asks the region again.
  static void ResetForTests();
#endif
};

}  // namespace Selvik::Services::ExternalServices::GDPR
