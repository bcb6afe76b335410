/*
 * Turns an ad type into fixed text through two parallel switches; both return views of string
 * literals, which stay valid for the whole run.
 */
#include "ads/manager/AD_TYPE.h"

namespace Selvik::Services::Monetization::Ads {

std::string_view AdTypeName(AD_TYPE type) {
  switch (type) {
    case AD_TYPE::REWARDED: return "REWARDED";
    case AD_TYPE::INTERSTITIAL: return "INTERSTITIAL";
    case AD_TYPE::BANNER: return "BANNER";
    case AD_TYPE::CROSS_PROMO: return "CROSS_PROMO";
  }
  // Reached only by a number outside the enumeration, such as 4 cast to the type.
  return "UNKNOWN";
}

std::string_view AdTypeLowerName(AD_TYPE type) {
  switch (type) {
    case AD_TYPE::REWARDED: return "rewarded";
    case AD_TYPE::INTERSTITIAL: return "interstitial";
    case AD_TYPE::BANNER: return "banner";
    case AD_TYPE::CROSS_PROMO: return "cross_promo";
  }
  return "unknown";
}

}  // namespace Selvik::Services::Monetization::Ads
