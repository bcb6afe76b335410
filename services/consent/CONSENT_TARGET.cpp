/*
 * Maps the consent purposes to their names and back. Parsing compares against ToString, so a new
 * purpose needs both a case in the switch and an entry in kAllConsentTargets.
 */
#include "services/consent/CONSENT_TARGET.h"

namespace Selvik::Services::ExternalServices::GDPR {

std::string_view ToString(CONSENT_TARGET target) {
  switch (target) {
    case CONSENT_TARGET::ANALYTICS: return "ANALYTICS";
    case CONSENT_TARGET::ADS: return "ADS";
    case CONSENT_TARGET::COPPA: return "COPPA";
    case CONSENT_TARGET::ALREADY_READ: return "ALREADY_READ";
  }
  // Reached only by a number outside the four enumerators, for example one made by a cast.
  return "";
}

std::optional<CONSENT_TARGET> ParseConsentTarget(std::string_view name) {
  for (CONSENT_TARGET target : kAllConsentTargets)
    if (ToString(target) == name) return target;
  return std::nullopt;
}

}  // namespace Selvik::Services::ExternalServices::GDPR
