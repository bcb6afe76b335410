// ApplicationSettings: the back-office applications known to this installation, as JSON texts by
// slug, and the slug of the selected one. A settings asset (resources
// "ShellData/ApplicationSettings"); at run time changes stay in memory.
//
//   auto settings = ApplicationSettings::Instance();
//   std::shared_ptr<Application> app = settings->GetSelectedApplication();   // nullptr: none
//   settings->Set(app->Slug, *app);
//
// No stored text keeps the keystore password: every text is stored, and every text of the asset
// is read, with "storeConfig"."androidKeystorePassword" taken out (see ApplicationStoreConfig).
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backoffice/models/Application.h"
#include "core/runtime/SettingsAssetSingleton.h"
#include "core/tools/SerializableDictionary.h"
#include "platform/JsonNode.h"

namespace Selvik::Services::Brevanta {

class ApplicationSettings : public Shell::SettingsAssetSingleton<ApplicationSettings> {
 public:
  // {"customCachePrefix", "applications": {"keys": [slugs], "values": [JSON texts]},
  //  "selectedApplication"}.
  void Read(const Platform::JsonNode& json) override;
  void OnInit() override {}

  // The text stored under the key, parsed; the default for an empty key, one not stored or a
  // text that is not JSON.
  Platform::JsonNode GetJSON(const std::string& key, const Platform::JsonNode& defaultValue = {}) const;
  // A new record read from the slug's text; the default when that text gives no JSON object.
  std::shared_ptr<Application> GetApplication(const std::string& slug,
                                              std::shared_ptr<Application> defaultValue = nullptr) const;
  // The selected application, a new record at each call; nullptr when none is selected or its
  // text gives no JSON object.
  std::shared_ptr<Application> GetSelectedApplication() const;
  // The distinct organization slugs of the stored applications, each at its first appearance.
  // Texts that give no JSON object are skipped.
  std::vector<std::string> GetOrganizationsSlug() const;
  // The stored applications of that organization (exact match), in stored order.
  std::vector<std::shared_ptr<Application>> GetApplications(const std::string& orgSlug) const;

  // Stores the text (or the record's ToJSON text) under the slug; an empty slug is ignored.
  void Set(const std::string& slug, const std::string& value);
  void Set(const std::string& slug, const Application& value);
  bool hasKey(const std::string& slug) const { return applications.contains(slug); }
  void Remove(const std::string& slug) { applications.erase(slug); }
  void RemoveAllApplications() { applications.clear(); }

  // The text without "storeConfig"."androidKeystorePassword" (unchanged when it has none).
  static std::string WithoutKeyStorePassword(std::string text);

  std::string customCachePrefix;
  ::Shell::Tools::SerializableDictionary::StringStringDictionary applications;
  std::string selectedApplication;
};

}  // namespace Selvik::Services::Brevanta
