// CenterLookup: how the standard reporters reach the analytics center: the live service
// registry's AnalyticsCenter.
//
//   AnalyticsCenter* center = internal::FindCenter("ShopEvents");
//   if (!center) return;   // logged
#pragma once

#include <string_view>

namespace Selvik::Services::ExternalServices::Analytics {
class AnalyticsCenter;
}

namespace Selvik::Services::ExternalServices::Analytics::internal {

// The registry's center, or null with an Analytics error naming the reporter (no registry, or
// none registered: the reporter's event is dropped).
AnalyticsCenter* FindCenter(std::string_view reporter);

}  // namespace Selvik::Services::ExternalServices::Analytics::internal
