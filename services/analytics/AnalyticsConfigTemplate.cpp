/*
 * Fills a template from its settings entry, writing a field only when its key is present, so
 * defaults set by a derived constructor survive a partial entry.
 */
#include "services/analytics/AnalyticsConfigTemplate.h"

namespace Selvik::Services::ExternalServices::Analytics {

void AnalyticsConfigTemplate::Read(const Platform::JsonNode& json) {
  if (json.HasKey("name")) name = json["name"].Value();
  if (json.HasKey("linkToMenu")) linkToMenu = json["linkToMenu"].Value();
  if (json.HasKey("useForGamePlay")) useForGamePlay = json["useForGamePlay"].AsBool();
  if (json.HasKey("useForUA")) useForUA = json["useForUA"].AsBool();
}

}  // namespace Selvik::Services::ExternalServices::Analytics
