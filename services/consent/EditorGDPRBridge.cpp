/*
 * Gives the editor's fixed answers, each with a log line, and holds the region answer for
 * IsUserInEurope.
 */
#include "services/consent/EditorGDPRBridge.h"

#include "platform/Log.h"

namespace Selvik::Services::ExternalServices::GDPR {

bool EditorGDPRBridge::IsInEurope() {
  Platform::Log::Info("[Editor] : Maybe in Europe");
  return true;
}

std::string EditorGDPRBridge::GetIsoCode() {
  Platform::Log::Info("[Editor] IsoCode : Don't know bro");
  return "EDITOR";
}

std::string EditorGDPRBridge::GetTimeZone() {
  Platform::Log::Info("[Editor] TimeZone : Don't know bro");
  return "EDITOR";
}

bool EditorGDPRBridge::IsUserInEurope() {
  // Tests whether an answer is held, not what it is, so a held false is not asked again. The call
  // is virtual and reaches a subclass's override.
  if (!_isUserInEurope) _isUserInEurope = IsInEurope();
  return *_isUserInEurope;
}

}  // namespace Selvik::Services::ExternalServices::GDPR
