// InterstitialTypeMechanism: the interstitial's mechanism. It loads with the provider's
// LoadInterstitial, shows with DisplayInterstitial, has no close operation, and reports the
// successful display when the interstitial closes without error.
//
//   auto interstitial = std::make_shared<InterstitialTypeMechanism>(provider);
//   interstitial->LoadAd();
//   interstitial->DisplayAd("end game", true).Then([](bool closedCleanly) { ... });
#pragma once

#include "ads/manager/AdTypeMechanism.h"

namespace Selvik::Services::Monetization::AdType {

class InterstitialTypeMechanism : public AdTypeMechanism {
 public:
  explicit InterstitialTypeMechanism(std::shared_ptr<IAdsProvider> provider);
  void ChoosePointer() override;

 protected:
  void ReportClose(const std::string& error, const std::string& location) override;
};

}  // namespace Selvik::Services::Monetization::AdType
