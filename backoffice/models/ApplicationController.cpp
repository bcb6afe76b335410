/*
 * Keeps a record chosen by the tooling next to the slug chosen in ApplicationSettings.
 * SelectApplication sets both and DeselectApplication clears both, while SetApplication changes
 * only the record and CacheApp only the settings, so the two can differ. GetSelectedApplication
 * and GetOne go to the settings and ignore the held record.
 */
#include "backoffice/models/ApplicationController.h"

#include "backoffice/models/ApplicationSettings.h"
#include "core/persistence/WorkspaceSettings.h"
#include "platform/TestHooks.h"

namespace Selvik::Services::Brevanta {
namespace {

// Returned by reference so that callers can replace the held pointer; the static inside the
// function is created at its first use.
std::shared_ptr<Brevanta::Application>& Selected() {
  static std::shared_ptr<Brevanta::Application> application;
  return application;
}

}  // namespace

std::shared_ptr<Brevanta::Application> ApplicationController::Application() { return Selected(); }

void ApplicationController::SetApplication(std::shared_ptr<Brevanta::Application> application) {
  Selected() = std::move(application);
}
PARVENZA_TEST_RESET("Selvik::Services::Brevanta::ApplicationController", State, [] { ApplicationController::SetApplication(nullptr); });

std::shared_ptr<Brevanta::Application> ApplicationController::GetSelectedApplication() {
  return ApplicationSettings::Instance()->GetSelectedApplication();
}

void ApplicationController::Init(bool) { GetSelectedApplication(); }

std::shared_ptr<Brevanta::Application> ApplicationController::GetOne(const std::string& appSlug) {
  return ApplicationSettings::Instance()->GetApplication(appSlug);
}

std::shared_ptr<Brevanta::Application> ApplicationController::SelectApplication(const std::string& appSlug) {
  std::shared_ptr<Brevanta::Application> app = GetOne(appSlug);
  // An unknown slug leaves the earlier selection as it was, since nothing has been changed yet.
  if (!app) return nullptr;
  Selected() = app;
  CacheApp(*app, true, true);
  WorkspaceSettings::Get();
  return app;
}

void ApplicationController::CacheApp(const Brevanta::Application& app, bool selected, bool save) {
  CacheApp(app.ToJSON(), selected, save);
}

void ApplicationController::CacheApp(const Platform::JsonNode& app, bool selected, bool save) {
  std::shared_ptr<ApplicationSettings> settings = ApplicationSettings::Instance();
  const Platform::JsonNode object = app.AsObject();  // a record node reads its keys only so
  const std::string slug = object["slug"].Value();
  settings->Set(slug, object.ToString());  // Set drops the keystore password and an empty slug
  if (save) ApplicationSettings::SaveAssets();
  // With an empty slug nothing was stored above, yet the selection still changes: it becomes
  // empty, which reads as none selected.
  if (selected) settings->selectedApplication = slug;
}

void ApplicationController::DeselectApplication() {
  Selected().reset();
  ApplicationSettings::Instance()->selectedApplication.clear();
}

// The held record and the selected slug stay. GetSelectedApplication then finds no text for that
// slug and gives nullptr.
void ApplicationController::RemoveAllApplications() { ApplicationSettings::Instance()->RemoveAllApplications(); }

}  // namespace Selvik::Services::Brevanta
