/*
 * Converts banner positions to and from settings text, accepting the exact upper-case names or the
 * numbers 0 and 1.
 */
#include "ads/manager/BannerPosition.h"

#include <charconv>

namespace Selvik::Services::Monetization::Ads {
namespace {

// A whole number written as text (settings may give an enumeration by its number).
std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: "1x" stops at the x and is refused, as is empty text.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view BannerPositionName(BannerPosition position) {
  return position == BannerPosition::TOP ? "TOP" : "BOTTOM";
}

std::optional<BannerPosition> ParseBannerPosition(std::string_view text) {
  if (text == "BOTTOM") return BannerPosition::BOTTOM;
  if (text == "TOP") return BannerPosition::TOP;
  // "1" gives TOP; "2" parses but is out of range, so it falls through to nullopt.
  if (auto number = Number(text); number && (*number == 0 || *number == 1)) return static_cast<BannerPosition>(*number);
  return std::nullopt;
}

}  // namespace Selvik::Services::Monetization::Ads
