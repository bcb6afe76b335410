// IPopUpProvider: what the consent manager needs of a popup provider: three requests (the
// first-launch page, the consent choice again, the notification) and the events of the popup.
//
//   provider->OnProviderChangedConsent().Add([](CONSENT_TARGET key, CONSENT_TYPE type) { Store(key, type); });
//   if (!provider->ShowInitPopUp("Init")) FinishWithoutPopUp();   // nothing could be shown
//   provider->OnPopUpClosedSilently().Add([] { /* closed without the close event */ });
//
// Each request answers whether a page of the popup is on screen after it, so a caller waiting
// for a close knows when none can come.
#pragma once

#include <string>

#include "services/consent/GDPRDelegates.h"

namespace Selvik::Services::ExternalServices::GDPR {

class IPopUpProvider {
 public:
  virtual ~IPopUpProvider() = default;

  // (location, isForced, provider name) at each ShowInitPopUp / ReShowPopUp.
  virtual GDPRPopUpShownEvent& OnPopUpShown() = 0;
  // The popup closed through its closing state.
  virtual GDPROnPopUpClosedEvent& OnPopUpClosed() = 0;
  // The player confirmed an answer.
  virtual GDPRProviderConsentChangedEvent& OnProviderChangedConsent() = 0;
  // The popup went off screen without OnPopUpClosed: its silent state, or destroyed while shown.
  virtual GDPROnPopUpClosedEvent& OnPopUpClosedSilently() = 0;

  virtual std::string Name() const = 0;
  virtual bool ShowInitPopUp(const std::string& location) = 0;
  virtual bool ReShowPopUp(const std::string& location) = 0;
  virtual bool ShowNotification() = 0;
};

}  // namespace Selvik::Services::ExternalServices::GDPR
