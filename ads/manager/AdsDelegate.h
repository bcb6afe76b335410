// AdsDelegate: the listener types of the ads events (the manager's static events, the
// provider's events, the mechanisms' events). An error text is empty on success and on a clean
// close; a provider's "null" is the empty text.
//
//   AdsDelegate::RewardedRewarded onReward = [](const std::string& location) { ... };
//   AdsManager::RewardedRewarded.Add(onReward);
//   provider->ProviderInitialized().Add(AdsDelegate::ProviderInitialized([](bool success) { ... }));
#pragma once

#include <functional>
#include <string>

namespace Selvik::Services::Monetization::Ads::Event {

struct AdsDelegate {
  using OnManagerInitialized = std::function<void()>;
  using ProviderInitialized = std::function<void(bool success)>;
  using AdLoaded = std::function<void(const std::string& error)>;
  using AdShown = std::function<void()>;
  using AdClosed = std::function<void(const std::string& error)>;
  using InterstitialLoaded = AdLoaded;
  using RewardedLoaded = AdLoaded;
  using BannerLoaded = AdLoaded;
  using InterstitialStarted = AdShown;
  using RewardedStarted = AdShown;
  using BannerShown = AdShown;
  using InterstitialClosed = AdClosed;
  using RewardedClosed = AdClosed;
  using BannerHidden = AdClosed;
  using RewardedRewarded = std::function<void(const std::string& location)>;
};

}  // namespace Selvik::Services::Monetization::Ads::Event
