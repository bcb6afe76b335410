// GDPRManager: the consent service. It answers, per purpose, whether the player agreed to the
// use of personal data; on the first launch inside the consent region it asks through the popup
// and holds the service registry's start-up until the popup closes; it stores every answer,
// reports each change to analytics and to its listeners, and shows the consent choice again
// when the game asks (from its settings panel).
//
//   auto* gdpr = ServicesManager::Instance()->GetService<GDPRManager>();
//   bool ads = gdpr->GetUserConsent(GDPRManager::CONSENT_TARGET::ADS) == GDPRManager::CONSENT_TYPE::ACCEPTED;
//   GDPRManager::OnAdsConsentChanged.Add({this, "Ads"}, [](auto, auto now) { ApplyAdsConsent(now); });
//
// Start-up (Init, an asynchronous service the registry waits for without a time-out):
// - outside the consent region, or with answers stored: nothing is asked and SUCCESS is
//   reported before Init returns; outside the region every purpose reads as ACCEPTED;
// - inside the region with nothing stored: the first-launch page is shown and SUCCESS is
//   reported when the popup goes off screen in any way (its closing state, its silent state,
//   or the popup destroyed). When no popup can be shown at all (no template, no page for the
//   first-launch state), SUCCESS is reported at once and the answers stay UNKNOWN, so
//   start-up never hangs on a popup that cannot come.
// After every close a player who refused any purpose sees the notification page on the next
// frame, except after the close of a popup opened as that notification (it would otherwise
// come back for ever).
//
// Answers go to the cache under "consent_key_cache" at once, before anyone hears of them.
// Reset removes them, takes back every subscription and queued step of this manager, destroys
// the popup and runs Init again, so the first-launch page comes back inside the region and no
// handler is ever doubled. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/services/IServiceAsync.h"
#include "platform/Event.h"
#include "platform/Reflectable.h"
#include "services/consent/CONSENT_TARGET.h"
#include "services/consent/GDPRDelegates.h"
#include "services/consent/IPopUpProvider.h"
#include "services/consent/UserData.h"

namespace Selvik::Services::ExternalServices::GDPR {

class GDPRManager : public Platform::Reflectable, public IServiceAsync {
 public:
  using CONSENT_TARGET = GDPR::CONSENT_TARGET;
  using CONSENT_TYPE = GDPR::CONSENT_TYPE;

  static constexpr const char* kFullName = "Selvik.Services.ExternalServices.GDPR.GDPRManager";
  static constexpr const char* CONSENT_CACHE_KEY = "consent_key_cache";
  // The locations reported with the popup: the first launch, and the game's settings panel.
  static constexpr const char* kInitLocation = "Init";
  static constexpr const char* kMainSceneLocation = "main scene";

  // Reads the stored answers (none stored, or unreadable: an empty store).
  GDPRManager();
  ~GDPRManager() override;
  GDPRManager(const GDPRManager&) = delete;
  GDPRManager& operator=(const GDPRManager&) = delete;

  // SUCCESS when already initialised (nothing more happens); otherwise the flow above and
  // IN_PROGRESS. The final status, always SUCCESS, comes through OnInitialized.
  ServiceStatus Init() override;
  // Removes the stored answers and starts again from an empty store (see above).
  void Reset() override;
  // Removes the stored answers from the cache only; the answers in memory stay.
  void ClearCache();

  CONSENT_TYPE GetUserConsent(CONSENT_TARGET consentKey) const;
  CONSENT_TYPE GetUserConsent(std::string_view consentKey) const;
  bool IsGDPRNeeded() const;
  bool IsGDPRNotFullyAccepted() const;

  // The consent choice again (ShowPopUp(location, true)). Outside the consent region nothing
  // happens and nothing is reported.
  void ShowPopUp(const std::string& location);
  // force: the consent choice page; otherwise the first-launch page. Before Init there is no
  // popup to show: a warning, and nothing happens.
  void ShowPopUp(const std::string& location, bool force);

  // Whether start-up still waits for the first-launch popup to close.
  bool IsWaitingForFirstLaunchAnswer() const { return _waitingForFirstLaunch; }
  const std::shared_ptr<IPopUpProvider>& Provider() const { return _provider; }
  const std::shared_ptr<UserData>& GetUserData() const { return _userData; }

  // The registry's consent manager, or null when there is no registry or none is registered.
  static GDPRManager* Find();

  // A stored answer changed: (purpose, before, now).
  static inline GDPRConsentChangedEvent OnConsentChanged;
  // The ads answer changed: (before, now), right after OnConsentChanged; for the ads manager,
  // which passes it on to the mediation SDK.
  static inline Platform::Event<CONSENT_TYPE, CONSENT_TYPE> OnAdsConsentChanged;
  // The first-launch flow finished (also when nothing had to be asked).
  static inline GDPRInitializedEvent OnGDPRInitialized;
  // The popup was shown (relayed from the provider).
  static inline GDPRPopUpShownEvent OnPopUpShown;
  // The popup closed through its closing state.
  static inline GDPROnPopUpClosedEvent OnPopUpClosed;
#ifdef PARVENZA_TEST_HOOKS
  // Tests: drops every listener of the static events.
  static void ClearEventsForTests();
#endif

 private:
  void DefineProvider();
  void Subscribe();
  // Takes back every subscription of this manager and drops its queued steps.
  void Unsubscribe();
  bool ShowPopUpAndTell(const std::string& location, bool force);
  void CheckIfDisplayNotification();
  void OnUserConsentChanged(CONSENT_TARGET consentKey, CONSENT_TYPE consentType);
  void Save();
  void OnProviderInitPopUpClosed();
  void OnProviderPopUpClosed();
  void OnProviderPopUpClosedSilently();
  Platform::HandlerKey InitializedKey() const { return {this, "OnGDPRInitialized"}; }

  std::shared_ptr<UserData> _userData;
  std::shared_ptr<IPopUpProvider> _provider;
  Platform::EventToken _closedToken = 0;
  Platform::EventToken _silentToken = 0;
  Platform::EventToken _shownToken = 0;
  Platform::EventToken _consentToken = 0;
  // Steps queued on the main-thread executor run only while this token they hold weakly lives;
  // Unsubscribe replaces it.
  std::shared_ptr<bool> _life = std::make_shared<bool>(true);
  bool _waitingForFirstLaunch = false;
  bool _notificationCheckQueued = false;
  // The popup on screen was opened as the notification.
  bool _notificationShown = false;
};

}  // namespace Selvik::Services::ExternalServices::GDPR
