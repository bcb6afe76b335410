#include "services/consent/GDPRBridge.h"

#include <memory>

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

void GDPRBridge::ResetForTests() {
  Held().reset();
  AndroidGDPRBridge::ResetForTests();
}

}  // namespace Selvik::Services::ExternalServices::GDPR
