// WorldCupContent: the world cup's authored content (resources "WorldCup/WorldCup"): the
// countries in their order and the trophy milestones, checked as they are read.
//
//   WorldCupContent content = WorldCupContent::Load();
//   manager->SetWorldCups(content.countries);
//   manager->SetLevelToUnlockTropheeSkin(content.tropheeMilestones);
//
// JSON form: {"countries": ["WorldCup/Countries/France", ...],
//             "tropheeMilestones": [0, 1, 2, 4, ...]}
// - "countries": WorldItem assets in authoring order. One that cannot be loaded, or whose
//   worldId an earlier country already has, is logged and left out.
// - "tropheeMilestones": entry i is the number of countries won that unlocks trophy skin i
//   (whole numbers from 0). A bad entry is logged and left out.
#pragma once

#include <string_view>
#include <vector>

#include "game/worldcup/WorldItem.h"

namespace Parvenza::WorldCup {

struct WorldCupContent {
  static constexpr const char* kPath = "WorldCup/WorldCup";

  static WorldCupContent Load(std::string_view path = kPath);

  std::vector<WorldItemPtr> countries;
  std::vector<int> tropheeMilestones;
};

}  // namespace Parvenza::WorldCup
