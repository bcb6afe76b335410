/*
 * Finds registered services by type and remembers them while their registry lives. Each getter
 * only passes its own static cache to Get, which deduces the service type from it, so the rules
 * for reuse and renewal stand in one place.
 */
#include "game/glue/ServicesManagerGettersGenerated.h"

#include "ads/manager/AdsManager.h"
#include "core/services/ServicesManager.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/consent/GDPRManager.h"
#include "services/consent/IdfaManager.h"
#include "services/location/DeviceLocationManager.h"

namespace Selvik::ServicesManager {
namespace {

using Registry = Services::ServicesManager;

// Comparing registries also catches a replaced one, whose predecessor's service must not be
// returned.
template <class T>
T* Get(ServiceCache<T>& cache) {
  Registry* registry = Registry::Instance();
  // The cached service lives only as long as the registry that made it.
  if (cache.service && cache.registry && cache.registry.Get() == registry) return cache.service;
  // Emptied before the search, so a missing registry or service leaves no old pointer behind.
  cache = {};
  if (!registry) return nullptr;
  T* service = registry->GetService<T>();
  if (service) cache = {registry, service};
  return service;
}

}  // namespace

IDFA::IdfaManager* ServicesManagerGettersGenerated::GetIdfaManager() { return Get(_IdfaManager); }

Services::ExternalServices::Location::DeviceLocationManager* ServicesManagerGettersGenerated::GetDeviceLocationManager() {
  return Get(_DeviceLocationManager);
}

Services::ExternalServices::Analytics::AnalyticsCenter* ServicesManagerGettersGenerated::GetAnalyticsCenter() {
  return Get(_AnalyticsCenter);
}

Services::Monetization::Ads::AdsManager* ServicesManagerGettersGenerated::GetAdsManager() { return Get(_AdsManager); }

Services::ExternalServices::GDPR::GDPRManager* ServicesManagerGettersGenerated::GetGDPRManager() {
  return Get(_GDPRManager);
}

}  // namespace Selvik::ServicesManager
