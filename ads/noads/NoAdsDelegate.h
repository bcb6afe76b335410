// NoAdsDelegate: the listener types of the no-ads flag's notifications (no arguments).
//
//   NoAdsDelegate::OnNoAdsEnabled hide = [] { HideTheBanner(); };
//   auto token = NoAdsManager::OnNoAdsEnabled.Add(hide);
//   NoAdsManager::OnNoAdsEnabled.Remove(token);
#pragma once

#include <functional>

namespace Selvik::NoAds {

struct NoAdsDelegate {
  using OnNoAdsEnabled = std::function<void()>;
  using OnNoAdsDisabled = std::function<void()>;
};

}  // namespace Selvik::NoAds
