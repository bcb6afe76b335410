// AnalyticsProviderConfig: the analytics settings asset, "Analytics/AnalyticsConfig" among the
// resources. It holds one template (AnalyticsConfigTemplate) per template type of the build,
// sorted by name; the analytics center reads its provider lists from it.
//
//   {"configurations": [{"type": "Selvik.Services.ExternalServices.Analytics.FacebookAnalyticsConfig",
//                        "name": "Facebook", "useForGamePlay": true, "useForUA": false}]}
//   auto& templates = AnalyticsProviderConfig::Instance()->configurations;
//
// Each entry of "configurations" names its template type by full name in "type" and gives the
// template's settings beside it. At load the list is rebuilt: every template type of the build
// (concrete types registered in the TypeRegistry with the template base, under a full name
// beginning with "Selvik") takes the first entry of exactly its type, else a new template with
// the type's defaults; entries of other types are dropped (an unknown "type" is logged). A missing
// asset stands in as an empty one, so every type then gets its defaults.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/JsonNode.h"
#include "platform/Resources.h"
#include "platform/TypeRegistry.h"
#include "services/analytics/AnalyticsConfigTemplate.h"

namespace Selvik::Services::ExternalServices::Analytics {

class AnalyticsProviderConfig : public Platform::SettingsAsset {
 public:
  static constexpr const char* filePath = "Analytics";
  static constexpr const char* fileName = "AnalyticsConfig";

  // The settings asset, loaded (and its list rebuilt) on first use; kept for the run.
  static std::shared_ptr<AnalyticsProviderConfig> Instance();
  // Replaces the held instance as it is (tests); null makes the next Instance() load again.
  static void SetInstance(std::shared_ptr<AnalyticsProviderConfig> instance);

  // The template types of the build, in the TypeRegistry's order (by full name).
  static std::vector<const Platform::TypeInfo*> TemplateTypes();

  // Rebuilds `configurations` from the entries it holds (the step run at load).
  void SetupConfiguration();

  void Read(const Platform::JsonNode& json) override;

  // One template per template type, sorted by name (byte order, which is code-point order).
  std::vector<std::shared_ptr<AnalyticsConfigTemplate>> configurations;
};

}  // namespace Selvik::Services::ExternalServices::Analytics
