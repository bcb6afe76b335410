/*
 * Maps log sources to their names and back. Parsing compares the text with the names LogSourceName
 * returns, so both directions share one spelling, and then falls back to reading it as a number.
 */
#include "core/logging/LogSource.h"

#include <charconv>

namespace Selvik::Shell {

std::string_view LogSourceName(LogSource source) {
  switch (source) {
    case LogSource::ABTesting: return "ABTesting";
    case LogSource::Ads: return "Ads";
    case LogSource::Analytics: return "Analytics";
    case LogSource::ChestRoom: return "ChestRoom";
    case LogSource::CrossPromotion: return "CrossPromotion";
    case LogSource::GDPR: return "GDPR";
    case LogSource::Reserved: return "Reserved";
    case LogSource::Notifications: return "Notifications";
    case LogSource::PatternManager: return "PatternManager";
    case LogSource::PopupsManager: return "PopupsManager";
    case LogSource::Sequence: return "Sequence";
    case LogSource::Shell: return "Shell";
    case LogSource::Shop: return "Shop";
    case LogSource::Web: return "Web";
  }
  // Reached just for a value outside the enumerators, such as one cast from an integer.
  return "Shell";
}

std::optional<LogSource> ParseLogSource(std::string_view text) {
  for (LogSource source : kAllLogSources)
    if (LogSourceName(source) == text) return source;
  int value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12" gives Shop, while "12x", "-1" and "14" give nullopt.
  // The cast relies on the sources being numbered from 0 without gaps.
  if (error == std::errc() && end == text.data() + text.size() && value >= 0 &&
      value < static_cast<int>(kAllLogSources.size()))
    return static_cast<LogSource>(value);
  return std::nullopt;
}

}  // namespace Selvik::Shell
