// Application: one back-office application (a game of an organization): names, version and
// build numbers, store identifiers and the per-module configuration. A JSON record; the selected
// one comes from ApplicationController::GetSelectedApplication().
//
//   auto app = ApplicationController::GetSelectedApplication();
//   if (app) request.Add("slug", app->Slug);
//   std::int32_t code = app->GetAndroidVersionCode();   // 1.2.3 build 45 -> 1020345
#pragma once

#include <cstdint>
#include <string>

#include "backoffice/models/ApplicationStoreConfig.h"
#include "core/json/JSONBasedClass.h"
#include "core/tools/SerializableDictionary.h"
#include "platform/JsonNode.h"

namespace Selvik::Services::Brevanta {

class Application : public Libs::JSON::JSONBasedClass {
 public:
  static constexpr const char* kDefaultVersionNumber = "0.1.0";

  // VersionNumber is the installed application's version, BuildNumber 0, the rest empty.
  Application();
  // The same, then Init(json).
  explicit Application(const Platform::JsonNode& json);

  // Reads "name", "slug", "icon_url", "OrganizationSlug", "versionNumber" (kept when missing;
  // kDefaultVersionNumber when missing and empty), "buildNumber" (kept when missing),
  // "isArchived", "storeConfig" and "modules" (each member's object; non-objects held as absent).
  // An absent object reads as an empty one.
  void Init(const Platform::JsonNode& json) override;
  using JSONBasedClass::Init;
  // The keys in the order above (empty texts left out); "modules" always, {} when empty.
  Platform::JsonNode ToJSON() const override;
  // The slug; the key is not used.
  std::string GetPageIndex(const std::string& pageIndexKey) const override { return Slug; }
  void UpdateEngineSetting() {}

  // a * 1000000 + b * 10000 + c * 100 + BuildNumber for VersionNumber "a.b.c", computed in 64
  // bits. 0 for a version without exactly three parts; also 0, with a warning, when a part is not
  // a decimal number or lies outside its digits (b, c and the build number 0..99, so no two
  // versions share a code) or the code passes Android's largest, 2100000000.
  std::int32_t GetAndroidVersionCode() const;

  std::string Name;
  std::string Slug;
  std::string IconURL;
  std::string OrgSlug;
  std::string VersionNumber;
  std::int32_t BuildNumber = 0;
  bool isArchived = false;
  ApplicationStoreConfig StoreConfig;
  ::Shell::Tools::SerializableDictionary::StringJSONDictionary ModulesConfig;
};

}  // namespace Selvik::Services::Brevanta
