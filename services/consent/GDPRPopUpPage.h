// GDPRPopUpPage: one page of the consent popup, and the base of the pages that report answers.
// The template sets the state the page holds and the states its buttons lead to, and binds the
// buttons to MainClick and SecondaryClick.
//
//   auto* page = pageObject->AddComponent<GDPRPopUpPage>();
//   page->PageState = STATE::SURE; page->MainClickState = STATE::SURE_SURE; page->SecondClickState = STATE::CONSENT_CHOICE;
//   okButton->OnClick.AddPersistent<GDPRPopUpPage>(page, &GDPRPopUpPage::MainClick);
#pragma once

#include "platform/Engine.h"
#include "platform/Handle.h"
#include "services/consent/GDPRDelegates.h"
#include "services/consent/SelvikGDPRProvider.h"

class ToggleButton;

namespace Selvik::Services::ExternalServices::GDPR {

class SelvikGDPRPopUp;

class GDPRPopUpPage : public Platform::Component {
 public:
  using STATE = SelvikGDPRProvider::STATE;

  GDPRPopUpPage() = default;
  GDPRPopUpPage(const GDPRPopUpPage&) = default;

  // Keeps the popup; answers the state under which the popup registers the page.
  virtual STATE Init(SelvikGDPRPopUp* popupManager);
  // Activates the page's object; shows the popup's background when needBackground, else hides it.
  virtual void Show();
  // Deactivates the page's object.
  virtual void Hide();
  // SwitchPage(MainClickState) / SwitchPage(SecondClickState) on the popup.
  virtual void MainClick();
  virtual void SecondaryClick();

  void RemapReferences(const Platform::CloneMap& map) override;

  bool needBackground = true;
  STATE PageState = STATE::FIRST_OPEN;
  STATE MainClickState = STATE::NONE;
  STATE SecondClickState = STATE::NONE;
  Platform::Handle<SelvikGDPRPopUp> PopupManager;

 protected:
  // Switches the popup, or logs that the page was never given one.
  void SwitchPopUp(STATE state);
  // Reports the answer for the purpose of the tick box through the popup; a missing box (named
  // by its field) or popup is a template error, logged.
  void Report(const Platform::Handle<ToggleButton>& toggle, const char* field, CONSENT_TYPE type);
};

}  // namespace Selvik::Services::ExternalServices::GDPR
