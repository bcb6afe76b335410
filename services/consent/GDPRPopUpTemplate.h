// GDPRPopUpTemplate: the consent popup this build ships, made in code as a template tree (a
// popup template is data; this is ours). Every state a button or the provider can reach has a
// page. Set it on the consent settings before the consent manager starts:
//
//   GDPRConfig::Instance()->PopUpTemplate = GDPRPopUpTemplate::Build();
//   SelvikGDPRPopUp* shown = provider->PopUpInstance();
//   shown->Owner()->FindChild("Pages/FirstOpen/Accept")->GetComponent<Platform::Button>()->Click();
//
// The tree, under the root "GDPRPopUp" (a canvas drawn over the game):
//   Background                      dims the game and takes its pointer hits
//   Pages/FirstOpen                 FIRST_OPEN: YearOld (COPPA) and Agree (ALREADY_READ) boxes,
//                                   PrivacyLink; Accept -> NONE, Options -> FIRST_OPEN_SURE
//   Pages/FirstOpenSure             FIRST_OPEN_SURE: AcceptAll -> NONE, Choose -> CONSENT_CHOICE
//   Pages/ConsentChoice             CONSENT_CHOICE: Ads (ADS) and Analytics (ANALYTICS) boxes;
//                                   Confirm -> NONE (or SURE with a box unticked), Back -> ANYTHING
//   Pages/Sure                      SURE: Yes -> SURE_SURE, Back -> CONSENT_CHOICE
//   Pages/SureSure                  SURE_SURE: Ok -> NONE
//   Pages/Notification              NOTIFICATION: Change -> CONSENT_CHOICE, Close -> NONE
// Each page's buttons are named as above; a box is an object with a Toggle and a ToggleButton.
// Texts carry "@%" for the product name, the company name and the privacy link.
#pragma once

namespace Selvik::Services::ExternalServices::GDPR {

class SelvikGDPRPopUp;

class GDPRPopUpTemplate {
 public:
  // Screen-overlay canvases above this order are drawn over the popup.
  static constexpr int kSortingOrder = 1000;

  // A new template tree; its popup component. Main thread only.
  static SelvikGDPRPopUp* Build();
};

}  // namespace Selvik::Services::ExternalServices::GDPR
