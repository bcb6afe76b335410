// SelvikGDPRProvider: the built-in popup provider of the consent manager. It creates the consent
// popup from the template of GDPRConfig on the first request, keeps it for the run (across scene
// loads) and turns the manager's three requests into pages of it.
//
//   auto provider = std::make_shared<SelvikGDPRProvider>();
//   provider->OnPopUpClosed().Add([] { /* the player closed it */ });
//   bool onScreen = provider->ShowInitPopUp("Init");   // false: no template, or no such page
//
// Without a template each request logs "No GDPR popup selected in the GDPRConfig!" and shows
// nothing; the shown event of the first two is raised all the same. Destroying the provider
// destroys its popup. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Event.h"
#include "platform/Handle.h"
#include "services/consent/IPopUpProvider.h"

namespace Selvik::Services::ExternalServices::GDPR {

class SelvikGDPRPopUp;

class SelvikGDPRProvider : public IPopUpProvider {
 public:
  // The page states of the popup. NONE closes it with the close event, ANYTHING without.
  enum class STATE : std::int32_t {
    FIRST_OPEN = 0,
    FIRST_OPEN_SURE = 1,
    CONSENT_CHOICE = 2,
    SURE = 3,
    SURE_SURE = 4,
    NOTIFICATION = 5,
    NONE = 6,
    ANYTHING = 7,
  };

  static constexpr const char* kName = "SELVIK";

  SelvikGDPRProvider() = default;
  ~SelvikGDPRProvider() override;
  SelvikGDPRProvider(const SelvikGDPRProvider&) = delete;
  SelvikGDPRProvider& operator=(const SelvikGDPRProvider&) = delete;

  GDPRPopUpShownEvent& OnPopUpShown() override { return _onPopUpShown; }
  GDPROnPopUpClosedEvent& OnPopUpClosed() override { return _onPopUpClosed; }
  GDPRProviderConsentChangedEvent& OnProviderChangedConsent() override { return _onProviderChangedConsent; }
  GDPROnPopUpClosedEvent& OnPopUpClosedSilently() override { return _onPopUpClosedSilently; }

  std::string Name() const override { return kName; }
  // Shown event (location, false, "SELVIK"), then the FIRST_OPEN page.
  bool ShowInitPopUp(const std::string& location) override;
  // Shown event (location, true, "SELVIK"), then the CONSENT_CHOICE page.
  bool ReShowPopUp(const std::string& location) override;
  // The NOTIFICATION page.
  bool ShowNotification() override;

  // The live popup, or null before the first request (or without a template).
  SelvikGDPRPopUp* PopUpInstance() const;

 private:
  // Creates the popup from the template unless it exists; false when there is none.
  bool EnsurePopUp();
  bool SwitchTo(STATE state);

  GDPRPopUpShownEvent _onPopUpShown;
  GDPROnPopUpClosedEvent _onPopUpClosed;
  GDPRProviderConsentChangedEvent _onProviderChangedConsent;
  GDPROnPopUpClosedEvent _onPopUpClosedSilently;
  Platform::Handle<SelvikGDPRPopUp> _popupInstance;
  // The relays of the popup's events to this provider's.
  Platform::EventToken _closedRelay = 0;
  Platform::EventToken _silentRelay = 0;
  Platform::EventToken _consentRelay = 0;
};

// The state's name ("FIRST_OPEN"); its number as text for a number that is no state.
std::string ToString(SelvikGDPRProvider::STATE state);

}  // namespace Selvik::Services::ExternalServices::GDPR
