// PreloadingType: whether the ads manager loads an ad type when it starts, and whether its
// initialisation waits for that load.
//
//   if (config->RewardedPreloadingType() != PreloadingType::NO_PRELOADING) rewarded->LoadAd();
//   auto type = ParsePreloadingType("PRELOADING_AND_WAITING");
//   std::string_view name = PreloadingTypeName(PreloadingType::PRELOADING);   // "PRELOADING"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Selvik::Services::Monetization::Ads {

enum class PreloadingType : std::int32_t { NO_PRELOADING = 0, PRELOADING_AND_WAITING = 1, PRELOADING = 2 };

std::string_view PreloadingTypeName(PreloadingType type);
// By name or number; nullopt for anything else.
std::optional<PreloadingType> ParsePreloadingType(std::string_view text);

}  // namespace Selvik::Services::Monetization::Ads
