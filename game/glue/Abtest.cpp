/*
 * Answers group questions from the A/B registry and fills that registry from a JSON resource. Both
 * operations work on the registry's single instance and keep no state here, so a test from the
 * resource can be answered only after Configure has run. Without a registry, they return false and
 * 0.
 */
#include "game/glue/Abtest.h"

#include <optional>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "services/abtesting/ABTesting.h"

namespace Parvenza {

bool Abtest::Is(const std::string& abTestName, const std::string& group) {
  auto* registry = Selvik::ZTK::ABTesting::ABTesting::Instance();
  if (!registry) return false;
  const std::optional<std::string> found = registry->GetGroup(abTestName);
  // An empty group counts as no group, so asking for the group "" is false too.
  if (!found || found->empty()) return false;
  return *found == group;
}

int Abtest::Configure(const std::string& resourcePath) {
  auto* registry = Selvik::ZTK::ABTesting::ABTesting::Instance();
  if (!registry) return 0;
  const Platform::JsonNode json = Platform::Resources::LoadJson(resourcePath);
  if (!json.IsObject() || !json["tests"].IsArray()) {
    Platform::Log::Error("[Abtest] \"" + resourcePath + "\" holds no {\"tests\": [...]}: no A/B test is configured.");
    return 0;
  }
  int added = 0;
  for (const Platform::JsonNode& test : json["tests"].AsArray().Children()) {
    auto config = Selvik::ZTK::ABTesting::ABTestingConfig::FromJson(test);
    if (config.ABTestName.empty()) {
      Platform::Log::Error("[Abtest] A test of \"" + resourcePath + "\" has no ABTestName: skipped.");
      continue;
    }
    bool known = false;
    // Configs added earlier in this loop are compared as well: of two entries with the same name
    // in the resource, the first wins and the second is not counted.
    for (const auto& existing : registry->ABTestingConfigs) known = known || existing.ABTestName == config.ABTestName;
    if (known) continue;
    registry->ABTestingConfigs.push_back(std::move(config));
    ++added;
  }
  return added;
}

}  // namespace Parvenza
