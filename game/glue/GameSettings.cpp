/*
 * Backs the settings panel and gates the game's haptics on one stored switch. The static haptic
 * methods read the store at each call and need no panel. The panel itself shows the stored state
 * when created, then runs a routine that waits for the services and fetches them. Until that
 * routine finishes, the service getters return null and ClickGdpr only warns.
 */
#include "game/glue/GameSettings.h"

#include "ads/manager/AdsManager.h"
#include "backoffice/requests/DataSave.h"
#include "core/services/ServicesManager.h"
#include "game/glue/LocationManager.h"
#include "platform/CloneMap.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "services/consent/GDPRManager.h"
#include "services/device/FeedbackHapticHandler.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(GameSettings, GameSettings::kFullName);

using Selvik::Services::ServicesManager;

bool GameSettings::HapticIsOn() { return Selvik::Shell::DataSave::Get<bool>(kHapticKey, true); }

void GameSettings::SetHapticIsOn(bool on) { Selvik::Shell::DataSave::Set(kHapticKey, on); }

void GameSettings::Trigger(FeedbackHapticType type) {
  if (!HapticIsOn()) return;
  Selvik::ZTK::FeedbackHaptic::FeedbackHapticHandler::Trigger(type);
}

bool GameSettings::IsInChina() const {
  LocationManager* location = LocationManager::Instance();
  return location && location->IsMatching();
}

void GameSettings::OnCreate() { ShowHapticOff(); }

void GameSettings::Start() { StartRoutine(FetchServicesWhenReady()); }

Platform::Routine GameSettings::FetchServicesWhenReady() {
  // The registry is checked before the location. Init is called again at each check until it
  // answers true. While quitting the condition stays false, so the fetch below is not reached.
  co_await Platform::WaitUntil{[] {
    // While quitting the singleton accessor answers nothing (and says so): no need to ask.
    if (Platform::Engine::IsQuitting()) return false;
    ServicesManager* registry = ServicesManager::Instance();
    if (!registry || !registry->IsInitialized()) return false;
    LocationManager* location = LocationManager::Instance();
    return location && location->Init();
  }};
  ServicesManager* registry = ServicesManager::Instance();
  if (!registry) co_return;
  // Set together with the two raw pointers, because the getters use this handle to tell whether
  // those pointers may still be read.
  _registry = registry;
  _ztkAdsManager = registry->GetService<Selvik::Services::Monetization::Ads::AdsManager>();
  _gdprManager = registry->GetService<Selvik::Services::ExternalServices::GDPR::GDPRManager>();
}

Selvik::Services::ExternalServices::GDPR::GDPRManager* GameSettings::GdprManager() const {
  // The handle turns null once the registry is gone; the raw pointer would not, and would dangle.
  return _registry ? _gdprManager : nullptr;
}

Selvik::Services::Monetization::Ads::AdsManager* GameSettings::ZtkAdsManager() const {
  return _registry ? _ztkAdsManager : nullptr;
}

void GameSettings::ClickGdpr() {
  auto* gdpr = GdprManager();
  if (!gdpr) {
    // Before the services are ready (or in a build without consent service): nothing to show.
    Platform::Log::Warning("[GameSettings] The consent service is not ready yet: the consent choice was not opened.");
    return;
  }
  gdpr->ShowPopUp(kGdprLocation);
}

void GameSettings::ClickHaptic() {
  const bool on = !HapticIsOn();
  // Stored before Trigger, which reads the switch back: switching on is felt, switching off is
  // silent.
  SetHapticIsOn(on);
  Trigger(FeedbackHapticType::SelectionChange);
  ShowHapticOff();
}

void GameSettings::ShowHapticOff() {
  if (auto* off = _hapticOffSceneObject.Get()) off->SetActive(!HapticIsOn());
}

// Points a cloned panel at its own "off" mark; otherwise its clicks would toggle the mark of the
// object it was cloned from.
void GameSettings::RemapReferences(const Platform::CloneMap& map) { map.Remap(_hapticOffSceneObject); }

}  // namespace Parvenza
