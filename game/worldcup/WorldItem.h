// WorldItem: one country of the world cup, a settings asset (resources "WorldCup/Countries/..."):
// its flag, display name, identity, where it sits on the globe and the biome its courses are
// recoloured with. Whether it has been won lives only in the user-data store.
//
//   auto france = Platform::Resources::Load<WorldItem>("WorldCup/Countries/France");
//   if (!france->IsUnlocked()) france->SetIsUnlocked(true);   // "WORLD_0_UNLOCKED" = true
//   generator->SetWorldCupBiome(france->materials);
//
// JSON form (units: degrees):
//   {"worldId": 0, "worldName": "France", "y": 0, "latitude": 46, "biome": "Autumn",
//    "flag": {...FlagPainter's description...}}
// - "worldId" (required, a whole number from 0): the key of the won flag, the value stored as the
//   current country and the index of the country's mesh on the globe. Unique in the list.
// - "worldName" (required): the name the screens show.
// - "y": the globe's yaw that brings the country to the front; "latitude": how far north of the
//   equator its patch on the globe sits (-80 to 80).
// - "biome": a palette of WorldCupBiomes; an unknown one is logged and the first palette of the
//   file is used, so a world-cup course is always recoloured.
// A file without a usable "worldId" or "worldName" is refused whole (Resources::Load gives null).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/worldcup/WorldCupBiomes.h"
#include "platform/Resources.h"
#include "platform/rendering/Sprite.h"

namespace Parvenza::WorldCup {

class WorldItem : public Platform::SettingsAsset {
 public:
  static constexpr float kMaxLatitude = 80;

  WorldItem() = default;
  // A country made in code (tests, tools): no flag, plain materials.
  WorldItem(int id, std::string name, float yaw = 0);

  void Read(const Platform::JsonNode& json) override;

  std::shared_ptr<Platform::Sprite> worldFlag;
  std::string worldName;
  int worldId = 0;
  float y = 0;
  float latitude = 0;
  std::string biome;
  // [0] water plane, [1] skybox, [2] and [3] the two ground materials of every chunk.
  WorldCupBiomes::Palette materials;

  // "WORLD_" + worldId + "_UNLOCKED"; read and written through the store at every call.
  std::string UnlockedKey() const;
  bool IsUnlocked() const;
  void SetIsUnlocked(bool unlocked) const;

 private:
  void ReadBiome(const Platform::JsonNode& json, const std::string& context);
};

using WorldItemPtr = std::shared_ptr<WorldItem>;

}  // namespace Parvenza::WorldCup
