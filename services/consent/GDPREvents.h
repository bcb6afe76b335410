// GDPREvents: the consent package's analytics vocabulary: the popup shown, and each stored
// consent answer as an event and a user property.
//
//   GDPREvents::PopUpShow(true, "main scene");   // "show popup GDPR"
//   GDPREvents::ConsentChange(CONSENT_TARGET::ADS, GDPREvents::CONSENT_TYPE::DENIED);
//   std::string_view name = ToString(GDPREvents::CONSENT_TYPE::ACCEPTED);   // "ACCEPTED"
//
// Sent through the registry's AnalyticsCenter; without one the event is dropped with an error.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "services/consent/CONSENT_TARGET.h"

namespace Selvik::Services::ExternalServices::Analytics {

class GDPREvents {
 public:
  // A stored consent answer.
  enum class CONSENT_TYPE : std::int32_t { UNKNOWN = 0, ACCEPTED = 1, DENIED = 2 };

  static constexpr const char* kPopUpShowEvent = "show popup GDPR";
  static constexpr const char* kConsentEventPrefix = "set consent GDPR ";
  static constexpr const char* kConsentPropertyPrefix = "gdpr consent ";

  // Gameplay event "show popup GDPR", value 1, with "custom" (the bool) and "location".
  static void PopUpShow(bool isCustom, std::string_view location);
  // Event "set consent GDPR " + purpose, value 1, "consent" the answer's name, to every
  // gameplay provider but Amplitude; then the text property "gdpr consent " + purpose, the
  // answer's name, on every gameplay provider.
  static void ConsentChange(GDPR::CONSENT_TARGET consentKey, CONSENT_TYPE consentType);
};

// "UNKNOWN", "ACCEPTED", "DENIED"; "" for a number that is no answer.
std::string_view ToString(GDPREvents::CONSENT_TYPE type);
// The answer of that number, or none.
std::optional<GDPREvents::CONSENT_TYPE> ConsentTypeFromNumber(std::int64_t number);

}  // namespace Selvik::Services::ExternalServices::Analytics
