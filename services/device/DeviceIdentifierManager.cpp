#include "services/device/DeviceIdentifierManager.h"

#include "core/persistence/SharedData.h"

namespace Selvik::Services::ExternalServices::Analytics {

DeviceIdentifierManager& DeviceIdentifierManager::Instance() {
  static DeviceIdentifierManager _instance;
  return _instance;
}

DeviceIdentifierManager::DeviceIdentifierManager() { Init(); }

// The identifier would live in the cross-game shared-data store; starting it only logs, once,
// that it is switched off.
void DeviceIdentifierManager::Init() { DevTools::SharedData::Init(); }

bool DeviceIdentifierManager::CanUseLocalStorage() const { return DevTools::SharedData::CanShareData(); }

}  // namespace Selvik::Services::ExternalServices::Analytics
