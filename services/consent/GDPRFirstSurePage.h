// GDPRFirstSurePage: the first-launch confirmation page: its main button answers ACCEPTED for the
// purposes of its four tick boxes (age, terms read, ads, analytics) before going on.
//
//   auto* sure = pageObject->AddComponent<GDPRFirstSurePage>();
//   sure->PageState = STATE::FIRST_OPEN_SURE; sure->MainClickState = STATE::NONE;
//   acceptAll->OnClick.AddPersistent<GDPRPopUpPage>(sure, &GDPRPopUpPage::MainClick);
#pragma once

#include "services/consent/GDPRPopUpPage.h"
#include "services/consent/ToggleButton.h"

namespace Selvik::Services::ExternalServices::GDPR {

class GDPRFirstSurePage : public GDPRPopUpPage {
 public:
  GDPRFirstSurePage() = default;
  GDPRFirstSurePage(const GDPRFirstSurePage&) = default;

  // ACCEPTED for YearOld, Agree, Ads and Analytics, in this order; then the base MainClick.
  void MainClick() override;

  void RemapReferences(const Platform::CloneMap& map) override;

  Platform::Handle<ToggleButton> YearOldToggle;
  Platform::Handle<ToggleButton> AgreeToggle;
  Platform::Handle<ToggleButton> AdsToggle;
  Platform::Handle<ToggleButton> AnalyticsToggle;
};

}  // namespace Selvik::Services::ExternalServices::GDPR
