/*
 * Holds the single bridge in a function-local static, made by the first Instance() call and made
 * anew only after a test reset.
 */
#include "services/consent/GDPRBridge.h"

#include <memory>

#include "platform/TestHooks.h"

namespace Selvik::Services::ExternalServices::GDPR {
namespace {

std::unique_ptr<GDPRBridge>& Held() {
  static std::unique_ptr<GDPRBridge> bridge;
  return bridge;
}

}  // namespace

GDPRBridge& GDPRBridge::Instance() {
  if (!Held()) Held() = std::make_unique<GDPRBridge>();
  return *Held();
}

#ifdef PARVENZA_TEST_HOOKS
void GDPRBridge::ResetForTests() {
  Held().reset();
  // The platform bridge and the activity are static members of the base, so destroying the
  // instance alone would leave them in place.
  AndroidGDPRBridge::ResetForTests();
}
PARVENZA_TEST_RESET("Selvik::Services::ExternalServices::GDPR::GDPRBridge", State, &GDPRBridge::ResetForTests);
#endif

}  // namespace Selvik::Services::ExternalServices::GDPR
