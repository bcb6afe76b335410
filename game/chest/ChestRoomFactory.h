// ChestRoomFactory: puts the chest room's screen into the scene, under a canvas laid out for a
// 720 x 1280 portrait reference screen, wired to its ChestManager. It starts hidden.
//
//   Chest::ChestManager* room = Chest::ChestRoomFactory::Build(canvas->Owner(), skins, coins, shop);
//   room->Open();
//
// From top to bottom: the coin counter and the key row (large digits and icons, below the top
// safe margin), the title, the best-reward card (the skin to find, seen by the showcase camera,
// or the big coin prize, with a tick once found), a 3-column grid of chests, and in the lower
// third the more-keys offer and the close button, big rounded buttons within a thumb's reach.
//
// Object names, for tests and other screens ("ChestRoom" is the root, holding the ChestManager,
// its panel group and the room's animator):
//   ChestRoom/Flash, ChestRoom/Top/Coins/Count, ChestRoom/Top/Keys/Key<i>,
//   ChestRoom/Title, ChestRoom/Best/Skin, ChestRoom/Best/Coins/Amount, ChestRoom/Best/Tick,
//   ChestRoom/Chests/Chest<i> (button; Body/Closed, Body/Opened/Cash, Body/Opened/Skin),
//   ChestRoom/MoreKeys/Button (button; Locked), ChestRoom/Close/Button (button).
// Animators: resources Chest/ChestAnimator, Chest/RoomAnimator, Chest/MoreKeysAnimator. Main
// thread only.
#pragma once

#include <memory>

#include "game/chest/ChestManager.h"
#include "game/chest/ChestRoomSettings.h"

namespace Platform {
class SceneObject;
}

namespace Parvenza::Chest {

class ChestRoomFactory {
 public:
  ChestRoomFactory() = delete;

  static constexpr const char* kChestAnimator = "Chest/ChestAnimator";
  static constexpr const char* kRoomAnimator = "Chest/RoomAnimator";
  static constexpr const char* kMoreKeysAnimator = "Chest/MoreKeysAnimator";

  // Reference sizes, canvas units.
  static constexpr float kChestSize = 180;
  static constexpr float kChestGap = 24;
  static constexpr int kColumns = 3;

  // The room under `parent` (a canvas's object, or a panel filling it). A null skin system gives
  // a room whose best reward is always the coin prize.
  static ChestManager* Build(Platform::SceneObject* parent, Skins::SkinSystem* skins,
                             ChestManager::CoinAccount coins, ChestManager::ShopLink shop,
                             std::shared_ptr<const ChestRoomSettings> settings = nullptr);
};

}  // namespace Parvenza::Chest
