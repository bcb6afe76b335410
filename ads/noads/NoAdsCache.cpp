/*
 * Converts the no-ads flag to and from its one-member JSON object.
 */
#include "ads/noads/NoAdsCache.h"

namespace Selvik::NoAds {

void NoAdsCache::Init(const Platform::JsonNode& json) {
  if (json.IsAbsent()) return;
  const Platform::JsonNode object = json.AsObject();
  // A missing member resets the flag to false rather than keeping its old value.
  hasNoAds = object.HasKey(kNoAdsKey) && object[kNoAdsKey].AsBool();
}

Platform::JsonNode NoAdsCache::ToJSON() const {
  Platform::JsonNode object = Platform::JsonNode::Object();
  object.Add(kNoAdsKey, hasNoAds);
  return object;
}

}  // namespace Selvik::NoAds
