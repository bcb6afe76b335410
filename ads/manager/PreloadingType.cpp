/*
 * Converts the preloading choice to and from text. Parsing tries the three names first and a whole
 * number second, so a setting may hold either form.
 */
#include "ads/manager/PreloadingType.h"

#include <charconv>

namespace Selvik::Services::Monetization::Ads {
namespace {

// A whole number written as text (settings may give an enumeration by its number).
std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so "2x" parses as 2 with end on the x;
  // the second test rejects it. Empty text fails the first test.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view PreloadingTypeName(PreloadingType type) {
  switch (type) {
    case PreloadingType::NO_PRELOADING: return "NO_PRELOADING";
    case PreloadingType::PRELOADING_AND_WAITING: return "PRELOADING_AND_WAITING";
    case PreloadingType::PRELOADING: return "PRELOADING";
  }
  return "PRELOADING";
}

std::optional<PreloadingType> ParsePreloadingType(std::string_view text) {
  for (PreloadingType type : {PreloadingType::NO_PRELOADING, PreloadingType::PRELOADING_AND_WAITING, PreloadingType::PRELOADING})
    if (text == PreloadingTypeName(type)) return type;
  // The range check keeps the cast on a declared value: "1" gives PRELOADING_AND_WAITING, "3" and
  // "-1" give nullopt.
  if (auto number = Number(text); number && *number >= 0 && *number <= 2) return static_cast<PreloadingType>(*number);
  return std::nullopt;
}

}  // namespace Selvik::Services::Monetization::Ads
