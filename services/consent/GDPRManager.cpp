/*
 * Keeps the player's answers in memory and in the cache, and turns the provider's popup events
 * into start-up progress, analytics and static events. Init creates the provider, subscribes to
 * it, and then either finishes at once or waits for a close. An answer passes from the provider
 * through OnUserConsentChanged, which stores it and then tells the listeners. A close may queue
 * one check for the next frame, which can reopen the popup as a notification.
 * _waitingForFirstLaunch and _notificationShown decide what a close means.
 */
#include "services/consent/GDPRManager.h"

#include "core/logging/ShellLog.h"
#include "core/persistence/DataCache.h"
#include "core/runtime/MainThreadExecutor.h"
#include "core/services/ServicesManager.h"
#include "platform/TestHooks.h"
#include "platform/TypeRegistry.h"
#include "services/consent/GDPRBridge.h"
#include "services/consent/SelvikGDPRProvider.h"

namespace Selvik::Services::ExternalServices::GDPR {

using Analytics::GDPREvents;
using Shell::DataCache;
using Shell::LogSource;
using Shell::ShellLog;

PLATFORM_REGISTER_TYPE(GDPRManager, GDPRManager::kFullName);

// _userData is never null from here on, so the getters use it unchecked.
GDPRManager::GDPRManager() {
  _userData = DataCache::GetOne<UserData>(CONSENT_CACHE_KEY);
  if (!_userData) _userData = std::make_shared<UserData>();
}

// OnGDPRInitialized is static and would otherwise keep a callback to a destroyed manager.
GDPRManager::~GDPRManager() { Unsubscribe(); }

GDPRManager* GDPRManager::Find() {
  ServicesManager* registry = ServicesManager::Instance();
  if (!registry || !registry->IsInstantiated()) return nullptr;
  return registry->GetService<GDPRManager>();
}

#ifdef PARVENZA_TEST_HOOKS
void GDPRManager::ClearEventsForTests() {
  OnConsentChanged.Clear();
  OnAdsConsentChanged.Clear();
  OnGDPRInitialized.Clear();
  OnPopUpShown.Clear();
  OnPopUpClosed.Clear();
}
PARVENZA_TEST_RESET("Selvik::Services::ExternalServices::GDPR::GDPRManager", State, &GDPRManager::ClearEventsForTests);
#endif

ServiceStatus GDPRManager::Init() {
  if (_provider) return ServiceStatus::SUCCESS;
  DefineProvider();
  Subscribe();
  // Added before either path below can invoke the event: this callback is what carries SUCCESS to
  // the registry.
  OnGDPRInitialized.Add(InitializedKey(), [this] { OnInitialized.Invoke(this, ServiceStatus::SUCCESS); });

  if (!IsGDPRNeeded()) {
    CheckIfDisplayNotification();
    OnGDPRInitialized.Invoke();
    return ServiceStatus::IN_PROGRESS;
  }
  // Set before the popup opens, so that a close raised while it opens still ends the wait.
  _waitingForFirstLaunch = true;
  if (!ShowPopUpAndTell(kInitLocation, false)) {
    // No close can come from a popup that is not there: start-up goes on without the answers.
    ShellLog::LogWarning(LogSource::GDPR,
                         "No consent popup could be shown: start-up goes on with every answer UNKNOWN.");
    OnProviderInitPopUpClosed();
  }
  return ServiceStatus::IN_PROGRESS;
}

// Unsubscribing comes first, so that destroying the popup along with the provider is not taken for
// a close.
void GDPRManager::Reset() {
  Unsubscribe();
  // The provider takes its popup with it.
  _provider.reset();
  DataCache::RemoveOne(CONSENT_CACHE_KEY);
  _userData = std::make_shared<UserData>();
  _waitingForFirstLaunch = false;
  _notificationShown = false;
  // Init does its work only because _provider is null again; with a provider it would return
  // SUCCESS at once.
  Init();
}

void GDPRManager::ClearCache() { DataCache::RemoveOne(CONSENT_CACHE_KEY); }

GDPRManager::CONSENT_TYPE GDPRManager::GetUserConsent(CONSENT_TARGET consentKey) const {
  return _userData->GetConsent(ToString(consentKey));
}

GDPRManager::CONSENT_TYPE GDPRManager::GetUserConsent(std::string_view consentKey) const {
  return _userData->GetConsent(consentKey);
}

bool GDPRManager::IsGDPRNeeded() const { return _userData->IsGDPRNeeded(); }

bool GDPRManager::IsGDPRNotFullyAccepted() const { return _userData->NotAllAccepted(); }

void GDPRManager::ShowPopUp(const std::string& location) { ShowPopUp(location, true); }

void GDPRManager::ShowPopUp(const std::string& location, bool force) { ShowPopUpAndTell(location, force); }

void GDPRManager::DefineProvider() { _provider = std::make_shared<SelvikGDPRProvider>(); }

void GDPRManager::Subscribe() {
  _closedToken = _provider->OnPopUpClosed().Add([this] { OnProviderPopUpClosed(); });
  _silentToken = _provider->OnPopUpClosedSilently().Add([this] { OnProviderPopUpClosedSilently(); });
  _shownToken = _provider->OnPopUpShown().Add([](std::string location, bool isForced, std::string provider) {
    OnPopUpShown.Invoke(std::move(location), isForced, std::move(provider));
  });
  _consentToken = _provider->OnProviderChangedConsent().Add(
      [this](CONSENT_TARGET key, CONSENT_TYPE type) { OnUserConsentChanged(key, type); });
}

void GDPRManager::Unsubscribe() {
  OnGDPRInitialized.Remove(InitializedKey());
  if (_provider) {
    _provider->OnPopUpClosed().Remove(_closedToken);
    _provider->OnPopUpClosedSilently().Remove(_silentToken);
    _provider->OnPopUpShown().Remove(_shownToken);
    _provider->OnProviderChangedConsent().Remove(_consentToken);
  }
  _closedToken = _silentToken = _shownToken = _consentToken = 0;
  // Replacing the token frees the old one, so a queued step finds its weak copy expired and
  // returns. That step can no longer clear _notificationCheckQueued, so the flag is cleared here;
  // otherwise no later check would be queued.
  _life = std::make_shared<bool>(true);
  _notificationCheckQueued = false;
}

bool GDPRManager::ShowPopUpAndTell(const std::string& location, bool force) {
  if (!GDPRBridge::Instance().IsUserInEurope()) return false;
  if (!_provider) {
    ShellLog::LogWarning(LogSource::GDPR, "ShowPopUp at", location, "before Init: there is no popup yet.");
    return false;
  }
  GDPREvents::PopUpShow(true, location);
  bool shown = force ? _provider->ReShowPopUp(location) : _provider->ShowInitPopUp(location);
  // A popup asked for on purpose is no longer the notification.
  if (shown) _notificationShown = false;
  return shown;
}

void GDPRManager::CheckIfDisplayNotification() {
  // One check is enough however many closes queued it.
  if (_notificationCheckQueued) return;
  _notificationCheckQueued = true;
  std::weak_ptr<bool> life = _life;
  Shell::MainThreadExecutor::ExecuteInFrame([this, life] {
    // Tested before the manager is touched, since it may have been reset or destroyed in the
    // meantime.
    if (life.expired()) return;
    _notificationCheckQueued = false;
    // The answers are read when the step runs, not when it was queued, so a change made in between
    // counts.
    if (!_provider || !_userData->NotAllAccepted()) return;
    if (_provider->ShowNotification()) _notificationShown = true;
  });
}

void GDPRManager::OnUserConsentChanged(CONSENT_TARGET consentKey, CONSENT_TYPE consentType) {
  // Read before SetConsent overwrites it. If ADS goes from UNKNOWN to DENIED, OnConsentChanged
  // gets (ADS, UNKNOWN, DENIED) and OnAdsConsentChanged gets (UNKNOWN, DENIED). If SetConsent
  // returns false, nothing is saved, sent or announced.
  const CONSENT_TYPE old = GetUserConsent(consentKey);
  if (!_userData->SetConsent(ToString(consentKey), consentType)) return;
  // Stored before anyone hears of it: a listener that throws cannot lose the answer.
  Save();
  GDPREvents::ConsentChange(consentKey, consentType);
  OnConsentChanged.Invoke(consentKey, old, consentType);
  if (consentKey == CONSENT_TARGET::ADS) OnAdsConsentChanged.Invoke(old, consentType);
}

void GDPRManager::Save() {
  DataCache::CacheOne(CONSENT_CACHE_KEY, _userData, -1, Shell::TIME_UNIT::Milliseconds, /*keepOnLogout=*/true);
}

void GDPRManager::OnProviderInitPopUpClosed() {
  _waitingForFirstLaunch = false;
  CheckIfDisplayNotification();
  OnGDPRInitialized.Invoke();
}

// Say ads are refused at first launch: this close queues a check, the check shows the notification
// and sets the flag, and the notification's own close only clears it. During the first launch
// OnProviderInitPopUpClosed asks for the check a second time, which _notificationCheckQueued
// absorbs.
void GDPRManager::OnProviderPopUpClosed() {
  if (_notificationShown) {
    // The notification's own close: showing it again would never let the player leave.
    _notificationShown = false;
  } else {
    CheckIfDisplayNotification();
  }
  OnPopUpClosed.Invoke();
  if (_waitingForFirstLaunch) OnProviderInitPopUpClosed();
}

// Raises no OnPopUpClosed, and asks for a notification check only when it ends the first-launch
// wait.
void GDPRManager::OnProviderPopUpClosedSilently() {
  _notificationShown = false;
  if (_waitingForFirstLaunch) OnProviderInitPopUpClosed();
}

}  // namespace Selvik::Services::ExternalServices::GDPR
