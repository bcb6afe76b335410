/*
 * Reports ACCEPTED for the purposes of four boxes without reading whether they are ticked, then
 * lets the base class switch page; a handle added to the page also needs a line in
 * RemapReferences.
 */
#include "services/consent/GDPRFirstSurePage.h"

namespace Selvik::Services::ExternalServices::GDPR {

void GDPRFirstSurePage::MainClick() {
  Report(YearOldToggle, "YearOldToggle", CONSENT_TYPE::ACCEPTED);
  Report(AgreeToggle, "AgreeToggle", CONSENT_TYPE::ACCEPTED);
  Report(AdsToggle, "AdsToggle", CONSENT_TYPE::ACCEPTED);
  Report(AnalyticsToggle, "AnalyticsToggle", CONSENT_TYPE::ACCEPTED);
  GDPRPopUpPage::MainClick();
}

void GDPRFirstSurePage::RemapReferences(const Platform::CloneMap& map) {
  GDPRPopUpPage::RemapReferences(map);
  map.Remap(YearOldToggle);
  map.Remap(AgreeToggle);
  map.Remap(AdsToggle);
  map.Remap(AnalyticsToggle);
}

}  // namespace Selvik::Services::ExternalServices::GDPR
