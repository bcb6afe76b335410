// WorldCupBiomes: the palettes a world-cup course is recoloured with, each four materials in the
// order the map generator takes them: water, sky, turf, edges. A settings asset
// (resources "WorldCup/Biomes"); each country names one palette.
//
//   auto biomes = Platform::Resources::Load<WorldCupBiomes>(WorldCupBiomes::kPath);
//   const WorldCupBiomes::Palette* desert = biomes->Find("Desert");   // null when unknown (logged)
//
// JSON form: {"materials": {...the course's material form (Course/Materials.json)...},
//             "biomes": {"Desert": ["desertWater", "desertSky", "desertTurf", "desertEdge"]}}
// A palette that does not name four known materials is logged and left out.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "platform/Resources.h"
#include "platform/scene3d/Material.h"

namespace Parvenza::WorldCup {

class WorldCupBiomes : public Platform::SettingsAsset {
 public:
  static constexpr const char* kPath = "WorldCup/Biomes";
  static constexpr int kMaterialCount = 4;  // water, sky, turf, edges
  using Palette = std::array<Platform::MaterialPtr, kMaterialCount>;

  void Read(const Platform::JsonNode& json) override;

  // The palette of that name; null, with an error naming `context`, when there is none.
  const Palette* Find(std::string_view name, std::string_view context) const;
  const std::map<std::string, Palette, std::less<>>& Palettes() const { return _palettes; }

 private:
  std::map<std::string, Palette, std::less<>> _palettes;
};

}  // namespace Parvenza::WorldCup
