/*
 * Fills a test definition from JSON and gives letter names to groups created by position. FromJson
 * writes into a default-constructed config, so a partial object is usable and a node that is not
 * an object gives the plain defaults.
 */
#include "services/abtesting/ABTestingConfig.h"

namespace Selvik::ZTK::ABTesting {

ABTestingConfig::Group::Group(int abTestingConfigGroupsIndex, int probability)
    : groupName(GetGroupKey(abTestingConfigGroupsIndex)), probability(probability) {}

std::string ABTestingConfig::GetGroupKey(int index) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Both range checks run before the cast, which keeps the subscript within 0 to 25.
  if (index < 0) index = 0;
  if (index >= static_cast<int>(kLetters.size())) return "OTHER";
  return std::string(1, kLetters[static_cast<std::size_t>(index)]);
}

ABTestingConfig ABTestingConfig::FromJson(const Platform::JsonNode& json) {
  ABTestingConfig config;
  if (!json.IsObject()) return config;
  if (json.HasKey("ABTestName")) config.ABTestName = json["ABTestName"].Value();
  // Array order is kept, since indexOldUserGroup and indexKeepedGroup are positions in this list:
  // with two groups, 2 means the second one appended.
  for (Platform::JsonNode group : json["groups"].AsArray().Children())
    config.groups.emplace_back(group["groupName"].Value(), group["probability"].AsInt());
  if (json.HasKey("forceGroupToOldUser")) config.forceGroupToOldUser = json["forceGroupToOldUser"].AsBool();
  if (json.HasKey("indexOldUserGroup")) config.indexOldUserGroup = json["indexOldUserGroup"].AsInt();
  Platform::JsonNode finished = json["finishedConfig"];
  if (finished.HasKey("isABTestFinished")) config.finishedConfig.isABTestFinished = finished["isABTestFinished"].AsBool();
  if (finished.HasKey("indexKeepedGroup")) config.finishedConfig.indexKeepedGroup = finished["indexKeepedGroup"].AsInt();
  if (finished.HasKey("keepTheirGroups")) config.finishedConfig.keepTheirGroups = finished["keepTheirGroups"].AsBool();
  return config;
}

}  // namespace Selvik::ZTK::ABTesting
