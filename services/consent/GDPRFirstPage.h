// GDPRFirstPage: the first-launch page. Its accept button can be used only while both agreement
// tick boxes (age, terms read) are ticked; accepting answers ACCEPTED for the purposes of its four
// tick boxes, whatever the two purpose boxes show.
//
//   auto* first = pageObject->AddComponent<GDPRFirstPage>();
//   first->YearOldToggle = coppa; first->AgreeToggle = read; first->AcceptButton = accept;
//   accept->OnClick.AddPersistent<GDPRPopUpPage>(first, &GDPRPopUpPage::MainClick);
#pragma once

#include "platform/UI.h"
#include "services/consent/GDPRPopUpPage.h"
#include "services/consent/ToggleButton.h"

namespace Selvik::Services::ExternalServices::GDPR {

class GDPRFirstPage : public GDPRPopUpPage {
 public:
  GDPRFirstPage() = default;
  GDPRFirstPage(const GDPRFirstPage&) = default;

  // The base Show; both agreement boxes ticked, the accept button usable, and their changes
  // followed by ChangedToggle.
  void Show() override;
  // ACCEPTED for YearOld, Agree, Ads and Analytics, in this order; then the base MainClick.
  void MainClick() override;
  // The accept button is usable exactly when both agreement boxes are ticked.
  void ChangedToggle(bool value);

  void RemapReferences(const Platform::CloneMap& map) override;

  Platform::Handle<ToggleButton> YearOldToggle;
  Platform::Handle<ToggleButton> AgreeToggle;
  Platform::Handle<Platform::Button> AcceptButton;
  Platform::Handle<ToggleButton> AdsToggle;
  Platform::Handle<ToggleButton> AnalyticsToggle;
};

}  // namespace Selvik::Services::ExternalServices::GDPR
