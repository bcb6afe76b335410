/*
 * Asks the service registry for the analytics center on each call and keeps no pointer, so a
 * center registered later is found by the next event.
 */
#include "services/analytics/internal/CenterLookup.h"

#include <string>

#include "core/logging/ShellLog.h"
#include "core/services/ServicesManager.h"
#include "services/analytics/AnalyticsCenter.h"

namespace Selvik::Services::ExternalServices::Analytics::internal {

AnalyticsCenter* FindCenter(std::string_view reporter) {
  ServicesManager* registry = ServicesManager::Instance();
  // A missing registry counts as a missing center, so both cases reach the same error below.
  AnalyticsCenter* center = registry ? registry->GetService<AnalyticsCenter>() : nullptr;
  if (!center)
    Shell::ShellLog::LogError(Shell::LogSource::Analytics,
                              std::string(reporter) + ": no AnalyticsCenter is registered; the event is dropped.");
  return center;
}

}  // namespace Selvik::Services::ExternalServices::Analytics::internal
