// The banner's size and position as the ad-mediation SDK takes them in loadBanner.
//
//   Platform::SdkMediation::loadBanner(Platform::SdkBannerSize::BANNER, Platform::SdkBannerPosition::TOP);
//   bool top = Platform::SdkMediation::BannerPosition() == Platform::SdkBannerPosition::TOP;
//   const char* name = Platform::SdkBannerPositionName(Platform::SdkBannerPosition::BOTTOM);  // "BOTTOM"
#pragma once

#include <cstdint>

namespace Platform {

enum class SdkBannerSize : std::uint8_t { BANNER, LARGE, RECTANGLE, SMART };
enum class SdkBannerPosition : std::uint8_t { TOP, BOTTOM };

const char* SdkBannerSizeName(SdkBannerSize size);
const char* SdkBannerPositionName(SdkBannerPosition position);

}  // namespace Platform
