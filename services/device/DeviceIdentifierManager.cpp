#include "services/device/DeviceIdentifierManager.h"

namespace Selvik::Services::ExternalServices::Analytics {

DeviceIdentifierManager& DeviceIdentifierManager::Instance() {
  static DeviceIdentifierManager _instance;
  return _instance;
}

DeviceIdentifierManager::DeviceIdentifierManager() { Init(); }

void DeviceIdentifierManager::Init() {
  // The identifier would live in the cross-game shared-data store, which is switched off in this
  // build; there is nothing to start here until that store exists.
}

bool DeviceIdentifierManager::CanUseLocalStorage() const {
  // The shared-data store is off: nothing may be written for other games.
  return false;
}

}  // namespace Selvik::Services::ExternalServices::Analytics
