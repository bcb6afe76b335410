// IronSourceConfig: the mediation bridge's own settings (the asset "Ads/IronSourceConfig"): the
// SDK's app keys and whether the SDK checks its integration at start. Only the Android app key
// and the check flag are used. The keys are deployment values: they live in the asset, never in
// code.
//
//   auto config = std::dynamic_pointer_cast<IronSourceConfig>(AdsConfigProvider::Instance()->MediationConfig());
//   if (config && !config->AndroidAppKey().empty()) Platform::SdkMediation::init(config->AndroidAppKey());
//   bool check = config->LogIntegrationValidator();
#pragma once

#include <string>

#include "ads/manager/AdsConfigTemplate.h"

namespace Selvik::Services::Monetization::Ads {

class IronSourceConfig : public AdsConfigTemplate {
 public:
  static constexpr const char* kFullName = "Selvik.Services.Monetization.Ads.IronSourceConfig";

  IronSourceConfig() { name = "IronSource"; }

  const std::string& IosAppKey() const { return iosAppKey; }
  const std::string& AndroidAppKey() const { return androidAppKey; }
  bool LogIntegrationValidator() const { return logIntegrationValidator; }

  void Read(const Platform::JsonNode& json) override;

  std::string iosAppKey;
  std::string androidAppKey;
  std::string iosChinaAppKey;
  std::string androidChinaAppKey;
  bool logIntegrationValidator = false;
};

}  // namespace Selvik::Services::Monetization::Ads
