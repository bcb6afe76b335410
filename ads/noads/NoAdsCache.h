// NoAdsCache: the stored form of the no-ads flag, {"NoAds": true} or {"NoAds": false}.
//
//   auto cache = std::make_shared<NoAdsCache>();
//   cache->Init(Platform::JsonNode::Parse(R"({"NoAds": true})"));   // hasNoAds == true
//   Platform::JsonNode json = cache->ToJSON();                       // {"NoAds": true}
#pragma once

#include "core/json/JSONBasedClass.h"

namespace Selvik::NoAds {

class NoAdsCache : public Libs::JSON::JSONBasedClass {
 public:
  static constexpr const char* kNoAdsKey = "NoAds";

  // An absent node changes nothing; otherwise hasNoAds is the member "NoAds" as a bool, false
  // when the member is missing.
  using JSONBasedClass::Init;
  void Init(const Platform::JsonNode& json) override;
  Platform::JsonNode ToJSON() const override;

  bool hasNoAds = false;
};

}  // namespace Selvik::NoAds
