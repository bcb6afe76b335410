// AdsConfigTemplate: the base of a mediation provider's own settings asset. The provider whose
// Name equals the settings' name, ignoring case, takes them as its settings.
//
//   class ExampleConfig : public AdsConfigTemplate { ... };   // registered with this base
//   PLATFORM_REGISTER_TYPE(ExampleConfig, "Selvik.Example.ExampleConfig").Base(AdsConfigTemplate::kFullName);
//   bool mine = ToLower(config->Name()) == ToLower(provider->Name());
#pragma once

#include <string>

#include "platform/Resources.h"

namespace Selvik::Services::Monetization::Ads {

class AdsConfigTemplate : public Platform::SettingsAsset {
 public:
  static constexpr const char* kFullName = "Selvik.Services.Monetization.Ads.AdsConfigTemplate";

  const std::string& Name() const { return name; }
  // Reads "name" (kept when missing). Derived settings read their own fields after calling it.
  void Read(const Platform::JsonNode& json) override;

  std::string name;
};

}  // namespace Selvik::Services::Monetization::Ads
