/*
 * Runs the consent question as one chain: Init hands the bridge a guarded callback, and the answer
 * reaches OnConsentAnswered, which stores the record, reports to analytics and completes the
 * service. Two stored facts steer Init, the record under CONSENT_KEY and the bridge's identifier,
 * and it makes the request only when both are missing. A missing bridge fails Init, while a
 * missing analytics center costs only the events and leaves a warning.
 */
#include "services/consent/IdfaManager.h"

#include "core/persistence/DataCache.h"
#include "core/services/ServicesManager.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/consent/IdfaInternalManager.h"

namespace Selvik::IDFA {

PLATFORM_REGISTER_TYPE(IdfaManager, IdfaManager::kFullName);

namespace {

using Services::ServiceStatus;
using Services::ExternalServices::Analytics::AnalyticsCenter;
using Services::ExternalServices::Analytics::ParameterMap;

// Looked up at every use rather than kept: a pointer kept across the registry's life could
// outlive the center.
AnalyticsCenter* Center(const std::string& what) {
  Services::ServicesManager* registry = Services::ServicesManager::Instance();
  AnalyticsCenter* center = registry ? registry->GetService<AnalyticsCenter>() : nullptr;
  if (!center) Platform::Log::Warning("[IDFA] No analytics center: \"" + what + "\" is not sent.");
  return center;
}

}  // namespace

IdfaManager::IdfaManager() : IdfaManager(IdfaInternalManager::Instance()) {}

IdfaManager::IdfaManager(IdfaEditorBridge* bridge) : _instanceIdfaManager(bridge) {}

ServiceStatus IdfaManager::Init() {
  IdfaEditorBridge* bridge = _instanceIdfaManager.Get();
  if (!bridge) {
    Platform::Log::Error("[IDFA] No advertising-id bridge: the consent cannot be asked.");
    OnInitialized.Invoke(this, ServiceStatus::FAILURE);
    return ServiceStatus::FAILURE;
  }
  bridge->InitNative();
  if (Shell::DataCache::GetJSONObject(CONSENT_KEY).IsAbsent()) {
    if (bridge->GetIdfa().empty()) {
      SendGamePlayEvent("idfa consent shown");
      bridge->AskUserConsent(WhileAlive([](IdfaManager& self, USER_CONSENT consent) { self.OnConsentAnswered(consent); }));
      return ServiceStatus::IN_PROGRESS;
    }
    // No record is written on this path, so each run that finds an identifier without a record
    // sends the event again.
    SendGamePlayEvent("idfa consent skipped", {{"consent", std::string(ToString(USER_CONSENT::NotSubmitted))}});
  }
  // Raised before Init returns, so listeners hear SUCCESS ahead of the caller; the IN_PROGRESS
  // path leaves this to OnConsentAnswered.
  OnInitialized.Invoke(this, ServiceStatus::SUCCESS);
  return ServiceStatus::SUCCESS;
}

std::string IdfaManager::GetIdfa() {
  IdfaEditorBridge* bridge = _instanceIdfaManager.Get();
  return bridge ? bridge->GetIdfa() : std::string();
}

USER_CONSENT IdfaManager::GetUserConsent() {
  IdfaEditorBridge* bridge = _instanceIdfaManager.Get();
  return bridge ? bridge->GetUserConsent() : USER_CONSENT::NotSubmitted;
}

// The answer goes straight to the caller's callback: unlike the request made by Init, it writes no
// CONSENT_KEY record and raises no OnInitialized. The callback is not wrapped in WhileAlive
// either, so it can run after this manager is gone.
void IdfaManager::AskUserConsentIfNeeded(IdfaEditorBridge::Callback callback, bool force) {
  IdfaEditorBridge* bridge = _instanceIdfaManager.Get();
  const USER_CONSENT consent = GetUserConsent();
  if (bridge && (consent == USER_CONSENT::NotDetermined || force)) {
    SendGamePlayEvent("idfa consent show");
    bridge->AskUserConsent(std::move(callback));
    return;
  }
  if (callback) callback(consent);
}

void IdfaManager::OnConsentAnswered(USER_CONSENT consent) {
  // Init tests only that this record exists, not its value, so a NotDetermined answer from a
  // failed request also keeps later runs from asking.
  Shell::DataCache::CacheValue(CONSENT_KEY, Platform::JsonNode(static_cast<int>(consent)), -1,
                               Shell::TIME_UNIT::Milliseconds, false);
  const std::string name(ToString(consent));
  SendGamePlayEvent("idfa consent response", {{"consent", name}});
  SetUserProperty("idfa consent", name);
  OnInitialized.Invoke(this, ServiceStatus::SUCCESS);
}

IdfaEditorBridge::Callback IdfaManager::WhileAlive(std::function<void(IdfaManager&, USER_CONSENT)> handler) {
  // The lambda holds a weak reference, so it does not prolong the life of _alive, which goes with
  // the manager; `this` must not be touched before the expiry check.
  return [this, alive = std::weak_ptr<const bool>(_alive), handler = std::move(handler)](USER_CONSENT consent) {
    if (alive.expired()) return;  // the manager went away before the platform answered
    handler(*this, consent);
  };
}

void IdfaManager::SendGamePlayEvent(const std::string& key, std::vector<std::pair<std::string, std::string>> parameters) {
  AnalyticsCenter* center = Center(key);
  if (!center) return;
  ParameterMap map = ParameterMap::New();
  // A name given twice keeps its last value.
  for (auto& [name, value] : parameters) map.insert_or_assign(name, std::move(value));
  center->SendGamePlayEvent(key, 1, map);
}

void IdfaManager::SetUserProperty(const std::string& key, const std::string& value) {
  AnalyticsCenter* center = Center(key);
  if (!center) return;
  center->SetUserProperty(key, std::optional<std::string>(value), AnalyticsCenter::GetGamePlayProviders());
}

}  // namespace Selvik::IDFA
