#include "core/tools/AppstoreHandler.h"

#include <string>

#include "core/logging/ShellLog.h"
#include "platform/Device.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Tools::Extensions {

PLATFORM_REGISTER_COMPONENT(AppstoreHandler, AppstoreHandler::kFullName);

void AppstoreHandler::openAppInStore(std::string_view applicationId) {
  if (Platform::Device::Platform() == Platform::RuntimePlatform::Editor) {
    Shell::ShellLog::Log("AppstoreHandler:: Cannot open Appstore in Editor.");
    return;
  }
  Platform::Device::OpenURL(std::string(kStoreUrlPrefix) + std::string(applicationId));
}

}  // namespace Selvik::Tools::Extensions
