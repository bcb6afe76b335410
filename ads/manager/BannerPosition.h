// BannerPosition: where the banner sits on screen (ads settings, read by the mediation bridge).
//
//   if (config->BannerPosition() == BannerPosition::TOP) ...
//   auto position = ParseBannerPosition("TOP");   // BannerPosition::TOP
//   std::string_view name = BannerPositionName(BannerPosition::BOTTOM);   // "BOTTOM"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Selvik::Services::Monetization::Ads {

enum class BannerPosition : std::int32_t { BOTTOM = 0, TOP = 1 };

std::string_view BannerPositionName(BannerPosition position);
// By name or number; nullopt for anything else.
std::optional<BannerPosition> ParseBannerPosition(std::string_view text);

}  // namespace Selvik::Services::Monetization::Ads
