/*
 * Opens the first page with both agreement boxes ticked, lets the accept button follow them, and
 * on acceptance reports four answers before the base class switches page.
 */
#include "services/consent/GDPRFirstPage.h"

namespace Selvik::Services::ExternalServices::GDPR {

void GDPRFirstPage::Show() {
  GDPRPopUpPage::Show();
  for (ToggleButton* toggle : {YearOldToggle.Get(), AgreeToggle.Get()}) {
    if (!toggle) continue;
    toggle->SetStatus(true);
    // Keyed: showing the page again does not add the listener twice.
    toggle->OnChangedValue.Add({this, "ChangedToggle"}, [this](bool value) { ChangedToggle(value); });
  }
  // On a first showing the listeners are added after SetStatus, so ChangedToggle has not run and
  // the button is set here.
  if (Platform::Button* accept = AcceptButton.Get()) accept->SetInteractable(true);
}

// The value is ignored because either box may have raised it: both are read again, and a missing
// one counts as unticked.
void GDPRFirstPage::ChangedToggle(bool value) {
  Platform::Button* accept = AcceptButton.Get();
  if (!accept) return;
  accept->SetInteractable(YearOldToggle && YearOldToggle->IsEnabled && AgreeToggle && AgreeToggle->IsEnabled);
}

void GDPRFirstPage::MainClick() {
  Report(YearOldToggle, "YearOldToggle", CONSENT_TYPE::ACCEPTED);
  Report(AgreeToggle, "AgreeToggle", CONSENT_TYPE::ACCEPTED);
  Report(AdsToggle, "AdsToggle", CONSENT_TYPE::ACCEPTED);
  Report(AnalyticsToggle, "AnalyticsToggle", CONSENT_TYPE::ACCEPTED);
  GDPRPopUpPage::MainClick();
}

void GDPRFirstPage::RemapReferences(const Platform::CloneMap& map) {
  GDPRPopUpPage::RemapReferences(map);
  map.Remap(YearOldToggle);
  map.Remap(AgreeToggle);
  map.Remap(AcceptButton);
  map.Remap(AdsToggle);
  map.Remap(AnalyticsToggle);
}

}  // namespace Selvik::Services::ExternalServices::GDPR
