/*
 * Serves the manager's requests with a single popup: a request first makes sure the popup exists,
 * raises the shown event if it has one, then switches the page and returns whether the popup is
 * open. Events travel the other way, from the popup through three relays into the provider's own
 * events. The relays capture the provider, so they live from EnsurePopUp until the destructor
 * takes them back.
 */
#include "services/consent/SelvikGDPRProvider.h"

#include "core/logging/ShellLog.h"
#include "platform/Engine.h"
#include "services/consent/GDPRConfig.h"
#include "services/consent/SelvikGDPRPopUp.h"

namespace Selvik::Services::ExternalServices::GDPR {

using Shell::LogSource;
using Shell::ShellLog;

SelvikGDPRProvider::~SelvikGDPRProvider() {
  SelvikGDPRPopUp* popup = _popupInstance.Get();
  if (!popup) return;
  // The relays hold this, so they are removed before the provider's memory goes; a popup that
  // raised an event later would otherwise call into a dead object.
  popup->OnPopUpClosed.Remove(_closedRelay);
  popup->OnPopUpClosedSilently.Remove(_silentRelay);
  popup->OnProviderChangedConsent.Remove(_consentRelay);
  Platform::Destroy(popup->Owner());
}

SelvikGDPRPopUp* SelvikGDPRProvider::PopUpInstance() const { return _popupInstance.Get(); }

bool SelvikGDPRProvider::EnsurePopUp() {
  // A failed attempt leaves the handle empty, so the next request tries the template again.
  if (_popupInstance) return true;
  SelvikGDPRPopUp* popupTemplate = GDPRConfig::Instance()->PopUpTemplate.Get();
  if (!popupTemplate) {
    ShellLog::LogError(LogSource::GDPR, "No GDPR popup selected in the GDPRConfig!");
    return false;
  }
  SelvikGDPRPopUp* popup = Platform::Instantiate(*popupTemplate);
  if (!popup) return false;  // logged by the engine
  Platform::KeepAcrossLoads(popup->Owner());
  _popupInstance = popup;
  // Init runs before the relays are added, so an event raised during it does not reach the
  // provider's listeners.
  popup->Init();
  _closedRelay = popup->OnPopUpClosed.Add([this] { _onPopUpClosed.Invoke(); });
  _silentRelay = popup->OnPopUpClosedSilently.Add([this] { _onPopUpClosedSilently.Invoke(); });
  _consentRelay = popup->OnProviderChangedConsent.Add(
      [this](CONSENT_TARGET key, CONSENT_TYPE type) { _onProviderChangedConsent.Invoke(key, type); });
  return true;
}

bool SelvikGDPRProvider::SwitchTo(STATE state) {
  SelvikGDPRPopUp* popup = _popupInstance.Get();
  if (!popup) return false;
  popup->SwitchPage(state);
  // Read after the switch, so a state that closes the popup gives false.
  return popup->IsOpen();
}

bool SelvikGDPRProvider::ShowInitPopUp(const std::string& location) {
  // The result can be dropped because SwitchTo checks the handle itself and returns false without
  // a popup.
  EnsurePopUp();
  _onPopUpShown.Invoke(location, false, kName);
  return SwitchTo(STATE::FIRST_OPEN);
}

bool SelvikGDPRProvider::ReShowPopUp(const std::string& location) {
  EnsurePopUp();
  _onPopUpShown.Invoke(location, true, kName);
  return SwitchTo(STATE::CONSENT_CHOICE);
}

bool SelvikGDPRProvider::ShowNotification() {
  EnsurePopUp();
  return SwitchTo(STATE::NOTIFICATION);
}

std::string ToString(SelvikGDPRProvider::STATE state) {
  using STATE = SelvikGDPRProvider::STATE;
  switch (state) {
    case STATE::FIRST_OPEN: return "FIRST_OPEN";
    case STATE::FIRST_OPEN_SURE: return "FIRST_OPEN_SURE";
    case STATE::CONSENT_CHOICE: return "CONSENT_CHOICE";
    case STATE::SURE: return "SURE";
    case STATE::SURE_SURE: return "SURE_SURE";
    case STATE::NOTIFICATION: return "NOTIFICATION";
    case STATE::NONE: return "NONE";
    case STATE::ANYTHING: return "ANYTHING";
  }
  // Reached only by a value outside the enum: 9 cast to STATE gives "9".
  return std::to_string(static_cast<int>(state));
}

}  // namespace Selvik::Services::ExternalServices::GDPR
