/*
 * Builds the biome palettes from the settings JSON and looks them up by name. Read resolves the
 * material names of each biome against the library in the same JSON and stores complete palettes
 * only.
 */
#include "game/worldcup/WorldCupBiomes.h"

#include "game/course/PrefabFactory.h"
#include "platform/Log.h"

namespace Parvenza::WorldCup {

void WorldCupBiomes::Read(const Platform::JsonNode& json) {
  const Map::PrefabFactory::Library library = Map::PrefabFactory::ReadLibrary(json);
  for (auto [name, list] : json["biomes"].Members()) {
    Palette palette;
    bool ok = list.IsArray() && list.Count() == kMaterialCount;
    // The first bad entry ends the loop, and the half-filled palette is dropped below.
    for (int i = 0; ok && i < kMaterialCount; ++i) {
      auto found = library.materials.find(list[i].Value());
      ok = list[i].IsString() && found != library.materials.end();
      if (ok) palette[i] = found->second;
    }
    if (!ok) {
      Platform::Log::Error("[WorldCup] Biome \"" + name + "\" must name " + std::to_string(kMaterialCount) +
                           " materials of the file (water, sky, turf, edges): left out.");
      continue;
    }
    _palettes[name] = palette;
  }
}

// The pointer leads into _palettes, so it must not outlive this asset, and reading the same name
// again changes what it shows.
const WorldCupBiomes::Palette* WorldCupBiomes::Find(std::string_view name, std::string_view context) const {
  auto found = _palettes.find(name);
  if (found != _palettes.end()) return &found->second;
  Platform::Log::Error("[WorldCup] " + std::string(context) + ": biome \"" + std::string(name) +
                       "\" is not in " + kPath + ".");
  return nullptr;
}

}  // namespace Parvenza::WorldCup
