/*
 * Passes a page's clicks and answers to the popup it was given through Init, which has to come
 * first: without a popup, clicks and answers are only logged and Show leaves the background alone.
 */
#include "services/consent/GDPRPopUpPage.h"

#include "core/logging/ShellLog.h"
#include "services/consent/SelvikGDPRPopUp.h"
#include "services/consent/ToggleButton.h"

namespace Selvik::Services::ExternalServices::GDPR {

using Shell::LogSource;
using Shell::ShellLog;

GDPRPopUpPage::STATE GDPRPopUpPage::Init(SelvikGDPRPopUp* popupManager) {
  PopupManager = popupManager;
  return PageState;
}

void GDPRPopUpPage::Show() {
  Owner()->SetActive(true);
  if (SelvikGDPRPopUp* popup = PopupManager.Get()) popup->SetBackgroundStatus(needBackground);
}

void GDPRPopUpPage::Hide() { Owner()->SetActive(false); }

void GDPRPopUpPage::MainClick() { SwitchPopUp(MainClickState); }

void GDPRPopUpPage::SecondaryClick() { SwitchPopUp(SecondClickState); }

void GDPRPopUpPage::SwitchPopUp(STATE state) {
  SelvikGDPRPopUp* popup = PopupManager.Get();
  if (!popup) {
    ShellLog::LogError(LogSource::GDPR, "GDPR page", Name(), "belongs to no popup: its click goes nowhere.");
    return;
  }
  popup->SwitchPage(state);
}

// The purpose is the id of the box; whether the box is ticked is not looked at, so the caller
// chooses the answer. The field name serves the log only.
void GDPRPopUpPage::Report(const Platform::Handle<ToggleButton>& toggle, const char* field, CONSENT_TYPE type) {
  SelvikGDPRPopUp* popup = PopupManager.Get();
  if (!toggle || !popup) {
    ShellLog::LogError(LogSource::GDPR, "GDPR page", Name(), toggle ? "belongs to no popup:" : "has no tick box",
                       field, "- its answer is not reported.");
    return;
  }
  popup->SetUserConsentValue(toggle->id, type);
}

// Overrides call this first and then remap their own handles.
void GDPRPopUpPage::RemapReferences(const Platform::CloneMap& map) { map.Remap(PopupManager); }

}  // namespace Selvik::Services::ExternalServices::GDPR
