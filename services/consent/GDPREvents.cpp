#include "services/consent/GDPREvents.h"

#include <string>

#include "core/logging/ShellLog.h"
#include "services/consent/GDPRAnalyticsSeam.h"

namespace Selvik::Services::ExternalServices::Analytics {
namespace {

using Shell::LogSource;
using Shell::ShellLog;

// The provider left out of the consent events (it keeps the consent as a user property only).
constexpr const char* kAmplitude = "Amplitude";

std::shared_ptr<GDPRAnalyticsSeam>& InstalledSeam() {
  static std::shared_ptr<GDPRAnalyticsSeam> seam;
  return seam;
}

// The seam, or null with an info line naming what is dropped.
GDPRAnalyticsSeam* Seam(std::string_view what) {
  GDPRAnalyticsSeam* seam = InstalledSeam().get();
  if (!seam) ShellLog::Log(LogSource::GDPR, "No analytics in this build:", what, "not sent.");
  return seam;
}

}  // namespace

void GDPRAnalyticsSeam::Install(std::shared_ptr<GDPRAnalyticsSeam> seam) { InstalledSeam() = std::move(seam); }

const std::shared_ptr<GDPRAnalyticsSeam>& GDPRAnalyticsSeam::Installed() { return InstalledSeam(); }

void GDPREvents::PopUpShow(bool isCustom, std::string_view location) {
  GDPRAnalyticsSeam* seam = Seam(kPopUpShowEvent);
  if (!seam) return;
  seam->SendGamePlayEvent(kPopUpShowEvent, 1, {{"custom", isCustom}, {"location", std::string(location)}});
}

void GDPREvents::ConsentChange(GDPR::CONSENT_TARGET consentKey, CONSENT_TYPE consentType) {
  const std::string purpose(ToString(consentKey));
  const std::string event = kConsentEventPrefix + purpose;
  GDPRAnalyticsSeam* seam = Seam(event);
  if (!seam) return;
  seam->SendEventToGamePlayProvidersExcept(kAmplitude, event, 1, {{"consent", static_cast<int>(consentType)}});
  seam->SetUserPropertyOnGamePlayProviders(kConsentPropertyPrefix + purpose, std::string(ToString(consentType)));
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
