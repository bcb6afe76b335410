// LogSource and LogType: the package tags and levels of the tagged log.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Selvik::Shell {

enum class LogSource : std::int32_t {
  ABTesting = 0,
  Ads = 1,
  Analytics = 2,
  ChestRoom = 3,
  CrossPromotion = 4,
  GDPR = 5,
  Reserved = 6,  // no package logs under it
  Notifications = 7,
  PatternManager = 8,
  PopupsManager = 9,
  Sequence = 10,
  Shell = 11,
  Shop = 12,
  Web = 13,
};

enum class LogType : std::int32_t { Log = 0, Warning = 1, Error = 2 };

// Every source in declaration order.
inline constexpr std::array<LogSource, 14> kAllLogSources = {
    LogSource::ABTesting,     LogSource::Ads,            LogSource::Analytics,     LogSource::ChestRoom,
    LogSource::CrossPromotion, LogSource::GDPR,          LogSource::Reserved,      LogSource::Notifications,
    LogSource::PatternManager, LogSource::PopupsManager, LogSource::Sequence,      LogSource::Shell,
    LogSource::Shop,          LogSource::Web};

// The source's name as declared ("ChestRoom").
std::string_view LogSourceName(LogSource source);
// The source named (case-sensitive) or its number as text.
std::optional<LogSource> ParseLogSource(std::string_view text);

}  // namespace Selvik::Shell
