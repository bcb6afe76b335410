// ApplicationController: the static access to the selected back-office application, which every
// subsystem reads (slug, organization slug, version and build numbers), and the staff tooling's
// selection and caching of applications in ApplicationSettings.
//
//   std::shared_ptr<Application> app = ApplicationController::GetSelectedApplication();
//   if (!app) return;                       // none selected, or its stored text is no object
//   ApplicationController::SelectApplication("parvenza");   // tooling
//
// GetSelectedApplication builds a new record at each call and never touches Application().
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "backoffice/models/Application.h"
#include "platform/JsonNode.h"

namespace Selvik::Services::Brevanta {

class ApplicationController {
 public:
  ApplicationController() = delete;

  // The record the tooling selected (SelectApplication), nullptr at start.
  static std::shared_ptr<Brevanta::Application> Application();
  static void SetApplication(std::shared_ptr<Brevanta::Application> application);

  // ApplicationSettings' selected application, a new record each call; nullptr when none.
  static std::shared_ptr<Brevanta::Application> GetSelectedApplication();
  // Reads the selected application once (isAdmin is not used).
  static void Init(bool isAdmin);
  static std::shared_ptr<Brevanta::Application> GetOne(const std::string& appSlug);
  // GetOne(appSlug); when found it becomes Application(), is cached as selected and the workspace
  // symbols are refreshed (WorkspaceSettings::Get). nullptr when not found.
  static std::shared_ptr<Brevanta::Application> SelectApplication(const std::string& appSlug);
  // Stores the record's text under its "slug" (an empty slug stores nothing) and, when selected,
  // makes that slug the selected one. save has nothing to write at run time.
  static void CacheApp(const Brevanta::Application& app, bool selected, bool save);
  static void CacheApp(const Platform::JsonNode& app, bool selected, bool save);
  // Application() and the selected slug become empty.
  static void DeselectApplication();
  static void RemoveAllApplications();
};

}  // namespace Selvik::Services::Brevanta
