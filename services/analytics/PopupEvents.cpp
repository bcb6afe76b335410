/*
 * Reports a shown popup as one gameplay event, looking the analytics center up anew for each call.
 * Without a center the call ends there, after the lookup has logged the error.
 */
#include "services/analytics/PopupEvents.h"

#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/internal/CenterLookup.h"

namespace Selvik::Services::ExternalServices::Analytics {

void PopupEvents::ShowPopup(std::string_view name, std::string_view location) {
  AnalyticsCenter* center = internal::FindCenter("PopupEvents");
  if (!center) return;
  center->SendGamePlayEvent("show popup", 1, {{"name", name}, {"location", location}});
}

void PopupEvents::ShowRatingPopUp(std::string_view location) { ShowPopup("rating", location); }

}  // namespace Selvik::Services::ExternalServices::Analytics
