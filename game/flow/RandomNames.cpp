/*
 * Reads a list of names from a JSON resource and deals them through a shuffler made at the first
 * draw, with an empty string standing for an empty pool.
 */
#include "game/flow/RandomNames.h"

#include "platform/Engine.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TypeRegistry.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(RandomNames, RandomNames::kFullName);

std::vector<std::string> RandomNames::Load(const std::string& resourcePath) {
  std::vector<std::string> names;
  const Platform::JsonNode root = Platform::Resources::LoadJson(resourcePath);
  const Platform::JsonNode list = root["names"];
  if (!list.IsArray()) {
    Platform::Log::Error("[RandomNames] \"" + resourcePath + "\" has no \"names\" list: the opponents go unnamed.");
    return names;
  }
  // Entries that are not strings, or are empty, are dropped without a log line, so an empty result
  // from GetRand can only mean an empty pool. A name listed twice stays in twice.
  for (const Platform::JsonNode& name : list.Children())
    if (name.IsString() && !name.Value().empty()) names.push_back(name.Value());
  return names;
}

std::string RandomNames::GetRand() {
  if (_names.empty()) return {};
  if (!_shuffler) _shuffler = std::make_unique<Selvik::Tools::Extensions::Shuffler<std::string>>(_names);
  return _shuffler->GetNext();
}

}  // namespace Parvenza
