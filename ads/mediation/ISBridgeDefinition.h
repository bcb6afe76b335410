// ISBridgeDefinition: the build flag of builds that contain the mediation bridge. The build
// tooling reads it; nothing in the running program does.
//
//   ISBridgeDefinition definition;
//   std::string flag = definition.GetEngineFlagName();   // "ZQ_IRONSOURCE"
//   bool bridged = flag == "ZQ_IRONSOURCE";
#pragma once

#include <string>

#include "core/tools/ZTKSettings.h"

namespace Selvik::Services::Monetization::Ads::Provider {

class ISBridgeDefinition : public Selvik::Shell::Tools::ZTK::ZTKSettings {
 public:
  std::string GetEngineFlagName() const override { return "ZQ_IRONSOURCE"; }
};

}  // namespace Selvik::Services::Monetization::Ads::Provider
