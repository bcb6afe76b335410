// ChestRoomFactory: puts the chest room's screen into the scene, under a canvas laid out for a
// 720 x 1280 portrait reference screen, wired to its ChestManager. It starts hidden.
//
//   Chest::ChestManager* room = Chest::ChestRoomFactory::Build(canvas, skins, coins, shop);
//   room->Open();
//
// From top to bottom: the coin counter and the key row (large digits and icons, below the top
// safe margin), the title, the best-reward card (the skin to find, seen by the showcase camera,
// or the big coin prize, with a tick once found), a 3-column grid of chests, and in the lower
// third the more-keys offer and the close button, big rounded buttons within a thumb's reach.
//
// The shared look (game/ui/Look.h) gives the palette, the font sizes, the safe areas, the coin
// counter and the buttons, which pop when tapped.
//
// Object names, for tests and other screens ("ChestRoom" is the root, holding the ChestManager,
// its panel group and the room's animator; "Content" fades in when the room opens):
//   ChestRoom/Flash, ChestRoom/Content/Coins/Digits, ChestRoom/Content/Keys/Key<i>,
//   ChestRoom/Content/Title, ChestRoom/Content/Best/Skin, ChestRoom/Content/Best/Coins/Amount,
//   ChestRoom/Content/Best/Tick,
//   ChestRoom/Content/Chests/Chest<i> (button; Body/Closed, Body/Opened/Cash, Body/Opened/Skin),
//   ChestRoom/Content/MoreKeys/Button (button; Locked), ChestRoom/Content/Close/Button (button).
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
  static constexpr float kChestSize = 176;
  static constexpr float kChestGap = 20;
  static constexpr int kColumns = 3;

  // The room under `parent` (a canvas's object, or a panel filling it). A null skin system gives
  // a room whose best reward is always the coin prize; without a coin system no chest opens.
  static ChestManager* Build(Platform::SceneObject* parent, Skins::SkinSystem* skins, Money::CoinSystem* coins,
                             ChestManager::ShopLink shop,
                             std::shared_ptr<const ChestRoomSettings> settings = nullptr);
};

}  // namespace Parvenza::Chest
