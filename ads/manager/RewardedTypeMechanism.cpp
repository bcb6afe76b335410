/*
 * Ties the shared ad mechanism to the provider's rewarded operations and events.
 */
#include "ads/manager/RewardedTypeMechanism.h"

namespace Selvik::Services::Monetization::AdType {

RewardedTypeMechanism::RewardedTypeMechanism(std::shared_ptr<IAdsProvider> provider)
    : AdTypeMechanism(AD_TYPE::REWARDED, std::move(provider)) {
  // During construction this virtual call runs this class's version, not one from a further
  // subclass.
  ChoosePointer();
}

void RewardedTypeMechanism::ChoosePointer() {
  AdTypeMechanism::ChoosePointer();
  IAdsProvider* provider = _providerInstance.get();
  if (provider == nullptr) return;
  // The lambdas hold a bare pointer, so they are valid only while the provider lives.
  _loadingPointer = [provider] { provider->LoadRewarded(); };
  _displayPointer = [provider] { provider->DisplayRewarded(); };
  _closePointer = nullptr;
  SubscribeToProvider(provider->RewardedLoaded(), provider->RewardedClosed(), provider->RewardedStarted());
}

}  // namespace Selvik::Services::Monetization::AdType
