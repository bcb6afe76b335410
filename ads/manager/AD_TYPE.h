// AD_TYPE: the kinds of ad. Analytics writes a type by its name in lower case.
//
//   std::string name = AdTypeName(AD_TYPE::REWARDED);        // "REWARDED"
//   std::string tag = AdTypeLowerName(AD_TYPE::CROSS_PROMO);  // "cross_promo"
//   mechanisms[AD_TYPE::BANNER]->DisplayAd("", false);
#pragma once

#include <cstdint>
#include <string_view>

namespace Selvik::Services::Monetization::Ads {

enum class AD_TYPE : std::int32_t { REWARDED = 0, INTERSTITIAL = 1, BANNER = 2, CROSS_PROMO = 3 };

// The name as declared ("REWARDED") and in lower case ("rewarded").
std::string_view AdTypeName(AD_TYPE type);
std::string_view AdTypeLowerName(AD_TYPE type);

}  // namespace Selvik::Services::Monetization::Ads
