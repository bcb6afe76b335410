// RewardedTypeMechanism: the rewarded ad's mechanism. It loads with the provider's LoadRewarded,
// shows with DisplayRewarded and has no close operation; its successful display is reported by
// the ads manager when the reward arrives, not at the close.
//
//   auto rewarded = std::make_shared<RewardedTypeMechanism>(provider);
//   bool ready = rewarded->IsAdReady();
//   rewarded->DisplayAd("free chest room", true);
#pragma once

#include "ads/manager/AdTypeMechanism.h"

namespace Selvik::Services::Monetization::AdType {

class RewardedTypeMechanism : public AdTypeMechanism {
 public:
  explicit RewardedTypeMechanism(std::shared_ptr<IAdsProvider> provider);
  void ChoosePointer() override;
};

}  // namespace Selvik::Services::Monetization::AdType
