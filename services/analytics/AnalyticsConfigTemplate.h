// AnalyticsConfigTemplate: the settings of one analytics provider, the base of every provider
// package's own template type. The analytics center pairs each provider with the template whose
// `name` matches the provider's Name (ignoring case), and the provider lists (gameplay, UA) are
// the names of the templates that have the flag set.
//
//   class ExampleConfig : public AnalyticsConfigTemplate {
//    public: ExampleConfig() { name = "Example"; useForGamePlay = true; } };
//   PLATFORM_REGISTER_TYPE(ExampleConfig, "Selvik.Example.ExampleConfig").Base(AnalyticsConfigTemplate::kFullName);
//
// Template types are found through the TypeRegistry: a concrete type registered with this base
// under a full name beginning with "Selvik" is one template type. The defaults a type sets in its
// constructor are the template's built-in defaults; Read fills what the settings asset gives.
#pragma once

#include <string>

#include "platform/JsonNode.h"
#include "platform/Resources.h"

namespace Selvik::Services::ExternalServices::Analytics {

class AnalyticsConfigTemplate : public Platform::SettingsAsset {
 public:
  static constexpr const char* kFullName = "Selvik.Services.ExternalServices.Analytics.AnalyticsConfigTemplate";

  const std::string& Name() const { return name; }
  const std::string& LinkToMenu() const { return linkToMenu; }
  bool UseForGamePlay() const { return useForGamePlay; }
  bool UseForUA() const { return useForUA; }

  // Reads "name", "linkToMenu", "useForGamePlay" and "useForUA"; members the object lacks keep
  // their values. A derived type reads its own settings after calling this.
  void Read(const Platform::JsonNode& json) override;

  // The provider the template configures, and the name the provider lists use for it.
  std::string name;
  // Where the engine editor opens the outside SDK's own settings; not read at run time.
  std::string linkToMenu;
  // The provider takes gameplay events and the default user properties.
  bool useForGamePlay = false;
  // The provider takes user-acquisition events.
  bool useForUA = false;
};

}  // namespace Selvik::Services::ExternalServices::Analytics
