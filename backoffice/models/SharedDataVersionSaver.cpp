/*
 * Writes the selected application's version and build to the shared store when the game starts,
 * under keys made from its slug. KeyBase and OnGameStart build the key with the same helper, so
 * both give the same base.
 */
#include "backoffice/models/SharedDataVersionSaver.h"

#include "backoffice/models/ApplicationController.h"
#include "core/persistence/SharedData.h"
#include "platform/Device.h"

namespace Selvik::Services::ExternalServices::DevTools {
namespace {

// Takes the record as a parameter so that OnGameStart draws key and values from one record, not
// from two lookups.
std::string KeyBaseOf(const Brevanta::Application& application) {
  std::string base = application.Slug;
  if (Platform::Device::ApplicationIdentifier().ends_with(".ota")) base += ".ota";
  return base;
}

}  // namespace

std::optional<std::string> SharedDataVersionSaver::KeyBase() {
  const auto application = Brevanta::ApplicationController::GetSelectedApplication();
  if (!application) return std::nullopt;
  return KeyBaseOf(*application);
}

void SharedDataVersionSaver::OnGameStart() {
  const auto application = Brevanta::ApplicationController::GetSelectedApplication();
  if (!application) return;
  const std::string base = KeyBaseOf(*application);
  SharedData::SetString(base + "_version", application->VersionNumber);
  // Slug "parvenza" with build 45 is recorded as "45" under "parvenza_build".
  SharedData::SetString(base + "_build", std::to_string(application->BuildNumber));
}

}  // namespace Selvik::Services::ExternalServices::DevTools
