#include "services/consent/GDPREvents.h"

#include <optional>
#include <string>

#include "core/logging/ShellLog.h"
#include "core/services/ServicesManager.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/ProvidersNaming.h"

namespace Selvik::Services::ExternalServices::Analytics {
namespace {

using Shell::LogSource;
using Shell::ShellLog;

// The registry's analytics center, or null with an error naming the event dropped.
AnalyticsCenter* Center(const std::string& event) {
  ServicesManager* registry = ServicesManager::Instance();
  AnalyticsCenter* center = registry ? registry->GetService<AnalyticsCenter>() : nullptr;
  if (!center)
    ShellLog::LogError(LogSource::GDPR, "GDPREvents: no AnalyticsCenter is registered; \"" + event + "\" is dropped.");
  return center;
}

}  // namespace

void GDPREvents::PopUpShow(bool isCustom, std::string_view location) {
  AnalyticsCenter* center = Center(kPopUpShowEvent);
  if (!center) return;
  center->SendGamePlayEvent(kPopUpShowEvent, 1, {{"custom", isCustom}, {"location", location}});
}

void GDPREvents::ConsentChange(GDPR::CONSENT_TARGET consentKey, CONSENT_TYPE consentType) {
  const std::string purpose(ToString(consentKey));
  const std::string event = kConsentEventPrefix + purpose;
  AnalyticsCenter* center = Center(event);
  if (!center) return;
  // The answer by its name, as the user property below carries it: a number would need the
  // enumeration to be read on the other side.
  center->SendEvent(event, AnalyticsCenter::GetGamePlayProviders(ProvidersNaming::AMPLITUDE), 1,
                    {{"consent", std::string(ToString(consentType))}});
  // Not awaited: the property reaches each provider when it is ready.
  center->SetUserProperty(kConsentPropertyPrefix + purpose, std::optional<std::string>(ToString(consentType)),
                          AnalyticsCenter::GetGamePlayProviders());
}

std::string_view ToString(GDPREvents::CONSENT_TYPE type) {
  switch (type) {
    case GDPREvents::CONSENT_TYPE::UNKNOWN: return "UNKNOWN";
    case GDPREvents::CONSENT_TYPE::ACCEPTED: return "ACCEPTED";
    case GDPREvents::CONSENT_TYPE::DENIED: return "DENIED";
  }
  return "";
}

std::optional<GDPREvents::CONSENT_TYPE> ConsentTypeFromNumber(std::int64_t number) {
  if (number < 0 || number > 2) return std::nullopt;
  return static_cast<GDPREvents::CONSENT_TYPE>(number);
}

}  // namespace Selvik::Services::ExternalServices::Analytics
