// ServicesManagerSettings: the services of a build, as two parallel lists: the key each service
// is registered under (its type's full name) and the name its type is resolved from (the full
// name, optionally followed by ", Package"). Their order is the order of initialisation.
//
//   {"registeredServices": ["Selvik.Services.ExternalServices.Analytics.AnalyticsCenter"],
//    "servicesAssemblyNames": ["Selvik.Services.ExternalServices.Analytics.AnalyticsCenter, Services"]}
#pragma once

#include <string>
#include <vector>

#include "platform/Resources.h"

namespace Selvik::Services {

class ServicesManagerSettings : public Platform::SettingsAsset {
 public:
  // Resource path the game scene loads the registry's settings from.
  static constexpr const char* kResourcePath = "Services/ServicesManagerSettings";

  std::vector<std::string> registeredServices;
  std::vector<std::string> servicesAssemblyNames;

  void Read(const Platform::JsonNode& node) override;
  // Editor-only operation: does nothing at run time.
  void AddNewServices() {}
};

// The same two lists kept for the editor tooling; nothing reads it at run time.
class ServicesInitOrder : public Platform::SettingsAsset {
 public:
  std::vector<std::string> registeredServices;
  std::vector<std::string> servicesAssemblyNames;

  void Read(const Platform::JsonNode& node) override;
};

}  // namespace Selvik::Services
