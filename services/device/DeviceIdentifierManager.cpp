#include "services/device/DeviceIdentifierManager.h"

#include <memory>

#include "core/persistence/SharedData.h"
#include "platform/TestHooks.h"

namespace Selvik::Services::ExternalServices::Analytics {
namespace {

// Held rather than a function-local static, so that a test's new run makes it again.
std::unique_ptr<DeviceIdentifierManager>& Held() {
  static std::unique_ptr<DeviceIdentifierManager> held;
  return held;
}

}  // namespace

DeviceIdentifierManager& DeviceIdentifierManager::Instance() {
  std::unique_ptr<DeviceIdentifierManager>& held = Held();
  if (!held) held.reset(new DeviceIdentifierManager());
  return *held;
}
PARVENZA_TEST_RESET("Selvik::Services::ExternalServices::Analytics::DeviceIdentifierManager", State, [] { Held().reset(); });

DeviceIdentifierManager::DeviceIdentifierManager() { Init(); }

// The identifier would live in the cross-game shared-data store; starting it only logs, once,
// that it is switched off.
void DeviceIdentifierManager::Init() { DevTools::SharedData::Init(); }

bool DeviceIdentifierManager::CanUseLocalStorage() const { return DevTools::SharedData::CanShareData(); }

}  // namespace Selvik::Services::ExternalServices::Analytics
