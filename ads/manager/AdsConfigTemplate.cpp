/*
 * Takes the settings' name from JSON; a number or other non-string leaves it unchanged.
 */
#include "ads/manager/AdsConfigTemplate.h"

namespace Selvik::Services::Monetization::Ads {

void AdsConfigTemplate::Read(const Platform::JsonNode& json) {
  if (json["name"].IsString()) name = json["name"].Value();
}

}  // namespace Selvik::Services::Monetization::Ads
