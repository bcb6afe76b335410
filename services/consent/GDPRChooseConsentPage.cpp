/*
 * Shows the stored answers in the boxes and reports the player's choice. Init decides on the back
 * button, Show reads the consent manager afresh each time, and MainClick makes its four reports
 * before it picks the way on: the base's MainClick when ads and analytics are both ticked, SURE
 * otherwise.
 */
#include "services/consent/GDPRChooseConsentPage.h"

#include "services/consent/GDPRManager.h"
#include "services/consent/SelvikGDPRPopUp.h"

using Selvik::Services::ExternalServices::GDPR::CONSENT_TYPE;
using Selvik::Services::ExternalServices::GDPR::GDPRManager;
using Selvik::Services::ExternalServices::GDPR::SelvikGDPRPopUp;

GDPRChooseConsentPage::STATE GDPRChooseConsentPage::Init(SelvikGDPRPopUp* popupManager) {
  if (Platform::SceneObject* back = BackButton.Get()) {
    const GDPRManager* manager = GDPRManager::Find();
    back->SetActive(manager && !manager->IsGDPRNeeded());
  }
  return GDPRPopUpPage::Init(popupManager);
}

void GDPRChooseConsentPage::Show() {
  GDPRPopUpPage::Show();
  const GDPRManager* manager = GDPRManager::Find();
  for (const Platform::Handle<ToggleButton>* box : {&AdsToggle, &AnalyticsToggle, &YearOldToggle, &AgreeToggle}) {
    ToggleButton* toggle = box->Get();
    if (!toggle) continue;
    // The id on each box chooses the purpose whose answer is read, so it has to match the box's
    // role on the page.
    toggle->SetStatus(manager && manager->GetUserConsent(toggle->id) == CONSENT_TYPE::ACCEPTED);
  }
}

void GDPRChooseConsentPage::MainClick() {
  Report(YearOldToggle, "YearOldToggle", CONSENT_TYPE::ACCEPTED);
  Report(AgreeToggle, "AgreeToggle", CONSENT_TYPE::ACCEPTED);
  // A missing box counts as unticked: with no ads box and analytics ticked, DENIED is passed for
  // ads and the page goes to SURE.
  const bool ads = AdsToggle && AdsToggle->IsEnabled;
  const bool analytics = AnalyticsToggle && AnalyticsToggle->IsEnabled;
  Report(AdsToggle, "AdsToggle", ads ? CONSENT_TYPE::ACCEPTED : CONSENT_TYPE::DENIED);
  Report(AnalyticsToggle, "AnalyticsToggle", analytics ? CONSENT_TYPE::ACCEPTED : CONSENT_TYPE::DENIED);
  if (ads && analytics) {
    // Init may have hidden the button because answers were still needed; by now they have been
    // reported.
    if (Platform::SceneObject* back = BackButton.Get()) back->SetActive(true);
    GDPRPopUpPage::MainClick();
    return;
  }
  // The answers are in; the page asks whether the player is sure.
  SwitchPopUp(STATE::SURE);
}

void GDPRChooseConsentPage::RemapReferences(const Platform::CloneMap& map) {
  // The base remaps its own handles first. A handle added to this class needs its own line here as
  // well.
  GDPRPopUpPage::RemapReferences(map);
  map.Remap(AdsToggle);
  map.Remap(AnalyticsToggle);
  map.Remap(YearOldToggle);
  map.Remap(AgreeToggle);
  map.Remap(BackButton);
}
