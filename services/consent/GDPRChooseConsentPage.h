// GDPRChooseConsentPage: the consent choice, one tick box per purpose. Each time the page is
// shown its boxes show the stored answers: ticked only for a purpose stored as ACCEPTED, so a
// purpose never answered starts unticked and a withdrawal stays withdrawn unless the player
// ticks the box again (a pre-ticked box is no consent). Confirming answers
// ACCEPTED for the two agreements and, for ads and analytics, what their boxes show; with both
// ticked the page goes on to its main state, otherwise to SURE. The back button exists only
// when nothing has to be asked (answers stored, or outside the consent region), so the first
// launch offers no way back. No namespace, as the popup's template data refers to it.
//
//   auto* choice = pageObject->AddComponent<GDPRChooseConsentPage>();
//   choice->AdsToggle = ads; choice->AnalyticsToggle = analytics; choice->BackButton = back;
//   confirm->OnClick.AddPersistent<GDPRPopUpPage>(choice, &GDPRPopUpPage::MainClick);
#pragma once

#include "services/consent/GDPRPopUpPage.h"
#include "services/consent/ToggleButton.h"

class GDPRChooseConsentPage : public Selvik::Services::ExternalServices::GDPR::GDPRPopUpPage {
 public:
  GDPRChooseConsentPage() = default;
  GDPRChooseConsentPage(const GDPRChooseConsentPage&) = default;

  // The back button active exactly when the registry's consent manager needs no answer (none
  // registered: no back button); then the base Init.
  STATE Init(Selvik::Services::ExternalServices::GDPR::SelvikGDPRPopUp* popupManager) override;
  // The base Show, then every box set from the stored answers (none, without a consent manager).
  void Show() override;
  void MainClick() override;

  void RemapReferences(const Platform::CloneMap& map) override;

  Platform::Handle<ToggleButton> AdsToggle;
  Platform::Handle<ToggleButton> AnalyticsToggle;
  Platform::Handle<ToggleButton> YearOldToggle;
  Platform::Handle<ToggleButton> AgreeToggle;
  Platform::Handle<Platform::SceneObject> BackButton;
};
