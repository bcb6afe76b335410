/*
 * Keeps one process-wide state, the settings asset and the warning template, and derives the
 * install source and the start-up warning from it. The enforcement flag of the settings steers
 * both: when set, GetInstallSource answers Debug without asking the engine, and OnGameStartStatic
 * shows the warning. The template has to be registered before OnGameStartStatic runs, or only a
 * log line results. Outside the test reset the mutex guards the settings alone, so the template
 * relies on main-thread use.
 */
#include "core/tools/SelvikerChecker.h"

#include <mutex>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"

namespace Selvik::Tools {
namespace {

struct CheckerState {
  std::mutex mutex;
  std::shared_ptr<IsSelvikerSettingsAsset> _settings;
  Platform::Handle<Platform::SceneObject> warningTemplate;
};

// Allocated once and never deleted, so it stays usable while other statics are being destroyed at
// exit.
CheckerState& State() {
  static CheckerState* state = new CheckerState;
  return *state;
}

}  // namespace

std::shared_ptr<IsSelvikerSettingsAsset> SelvikerChecker::Settings() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // The lock is held across the load, so two first callers cannot each create an asset. A default
  // made here is kept too, and later calls share that object.
  if (!state._settings) {
    state._settings = Platform::Resources::Load<IsSelvikerSettingsAsset>(IsSelvikerSettingsAsset::kResourcePath);
    if (!state._settings) state._settings = std::make_shared<IsSelvikerSettingsAsset>();
  }
  return state._settings;
}

std::vector<std::string> SelvikerChecker::SelvikGameAccounts() { return Settings()->SelvikGameAccounts; }

bool SelvikerChecker::IsEnforcedOnAndroid() { return Settings()->EnforceAndroid; }

SelvikerChecker::InstallSource SelvikerChecker::GetInstallSource() {
  return IsEnforcedOnAndroid() ? InstallSource::Debug : GetSourceFromEngine();
}

SelvikerChecker::InstallSource SelvikerChecker::GetSourceFromEngine() {
  switch (Platform::Device::GetInstallMode()) {
    case Platform::InstallMode::Store:
      return InstallSource::Store;
    case Platform::InstallMode::DeveloperBuild:
      return InstallSource::Debug;
    case Platform::InstallMode::Adhoc:
      return InstallSource::Test;
    case Platform::InstallMode::Editor:
      return InstallSource::Editor;
    case Platform::InstallMode::Enterprise:
    case Platform::InstallMode::Unknown:
      break;
  }
  return InstallSource::Unknown;
}

void SelvikerChecker::OnGameStartStatic() {
  if (!IsEnforcedOnAndroid()) return;
  // Null both when no template was registered and once the registered one is destroyed.
  Platform::SceneObject* warningTemplate = State().warningTemplate.Get();
  if (!warningTemplate) {
    Platform::Log::Warning(fmt::format(
        "[SelvikerChecker] The staff warning \"{}\" is missing: no warning is shown. Register its template with "
        "SelvikerChecker::SetAndroidWarningTemplate.",
        kAndroidWarningPath));
    return;
  }
  // Each call adds another instance, hence one call per launch.
  Platform::KeepAcrossLoads(Platform::Instantiate(*warningTemplate));
}

void SelvikerChecker::SetAndroidWarningTemplate(Platform::SceneObject* warningTemplate) {
  State().warningTemplate = warningTemplate;
}

#ifdef PARVENZA_TEST_HOOKS
void SelvikerChecker::ResetForTests() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state._settings.reset();
  state.warningTemplate = nullptr;
}
PARVENZA_TEST_RESET("SelvikerChecker", State, &SelvikerChecker::ResetForTests);
#endif

}  // namespace Selvik::Tools
