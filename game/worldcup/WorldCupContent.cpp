/*
 * Loads the list of countries and the trophy milestones from one JSON resource, dropping bad
 * entries one by one so that the rest stays usable. Without a JSON object both lists come back
 * empty.
 */
#include "game/worldcup/WorldCupContent.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace Parvenza::WorldCup {

WorldCupContent WorldCupContent::Load(std::string_view path) {
  WorldCupContent content;
  const std::string file(path);
  const Platform::JsonNode json = Platform::Resources::LoadJson(path);
  if (!json.IsObject()) {
    Platform::Log::Error("[WorldCup] " + file + " is missing or not an object: the world cup has no country.");
    return content;
  }

  std::set<int> ids;
  for (Platform::JsonNode entry : json["countries"].Children()) {
    const std::string countryPath = entry.Value();
    auto country = entry.IsString() ? Platform::Resources::Load<WorldItem>(countryPath) : nullptr;
    if (!country) {
      Platform::Log::Error("[WorldCup] " + file + ": country \"" + countryPath + "\" cannot be loaded: left out.");
      continue;
    }
    // An id is claimed only once its country has loaded, so an entry that fails to load does not
    // block a later one with the same worldId.
    if (!ids.insert(country->worldId).second) {
      Platform::Log::Error("[WorldCup] " + file + ": country \"" + countryPath + "\" has worldId " +
                           std::to_string(country->worldId) + " of an earlier country: left out.");
      continue;
    }
    content.countries.push_back(std::move(country));
  }

  for (Platform::JsonNode entry : json["tropheeMilestones"].Children()) {
    // Read as a double so that 2.5 or 3000000000 is caught before the cast to int. After a dropped
    // entry the later ones move up a place, and the position decides which trophy skin a milestone
    // belongs to.
    const double value = entry.AsDouble();
    if (!entry.IsNumber() || value != std::floor(value) || value < 0 || value > std::numeric_limits<int>::max()) {
      Platform::Log::Error("[WorldCup] " + file + ": trophy milestone \"" + entry.Value() +
                           "\" is not a whole number from 0: left out.");
      continue;
    }
    content.tropheeMilestones.push_back(static_cast<int>(value));
  }
  return content;
}

}  // namespace Parvenza::WorldCup
