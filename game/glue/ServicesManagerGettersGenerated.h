// ServicesManagerGettersGenerated: typed getters of the registered services, each remembering
// the service it found so that later calls do not search the registry again.
//
//   auto* ads = Selvik::ServicesManager::ServicesManagerGettersGenerated::GetAdsManager();
//   if (!ads) return;   // no registry yet, or no ads service in this build
//
// A getter answers its cached service when there is one; otherwise it asks the live registry
// (ServicesManager::GetService), caches a non-null answer and returns it. A null answer is not
// cached, so a later call asks again. A cached service is dropped once the registry it came
// from is gone or replaced (the registry owns its services, so a pointer kept past it would
// dangle). Main thread only.
//
// The cross-promotion service has no getter here yet: that service is not part of this build.
#pragma once

#include "platform/Handle.h"

namespace Selvik::IDFA {
class IdfaManager;
}
namespace Selvik::Services {
class ServicesManager;
}
namespace Selvik::Services::ExternalServices::Analytics {
class AnalyticsCenter;
}
namespace Selvik::Services::ExternalServices::GDPR {
class GDPRManager;
}
namespace Selvik::Services::ExternalServices::Location {
class DeviceLocationManager;
}
namespace Selvik::Services::Monetization::Ads {
class AdsManager;
}

namespace Selvik::ServicesManager {

// A service found once, with the registry it came from.
template <class T>
struct ServiceCache {
  Platform::Handle<Services::ServicesManager> registry;
  T* service = nullptr;
};

class ServicesManagerGettersGenerated {
 public:
  ServicesManagerGettersGenerated() = delete;

  static IDFA::IdfaManager* GetIdfaManager();
  static Services::ExternalServices::Location::DeviceLocationManager* GetDeviceLocationManager();
  static Services::ExternalServices::Analytics::AnalyticsCenter* GetAnalyticsCenter();
  static Services::Monetization::Ads::AdsManager* GetAdsManager();
  static Services::ExternalServices::GDPR::GDPRManager* GetGDPRManager();

 private:
  static inline ServiceCache<IDFA::IdfaManager> _IdfaManager;
  static inline ServiceCache<Services::ExternalServices::Location::DeviceLocationManager> _DeviceLocationManager;
  static inline ServiceCache<Services::ExternalServices::Analytics::AnalyticsCenter> _AnalyticsCenter;
  static inline ServiceCache<Services::Monetization::Ads::AdsManager> _AdsManager;
  static inline ServiceCache<Services::ExternalServices::GDPR::GDPRManager> _GDPRManager;
};

}  // namespace Selvik::ServicesManager
